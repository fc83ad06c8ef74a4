// What the window system lends the desktop backend: its event loop (a
// socket's events read on the GUI thread), the post function input reaches
// the windows by, the clipboard (clipboard_qt.cpp), and waiting for threads
// while the GUI goes on.
#include "host/qt/core.h"
#include "host/wiring/backends.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

namespace host::qt {
namespace {

class SocketWatch final : public wiring::FdWatch {
  public:
    SocketWatch(int fd, std::function<void()> ready)
        : notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, qApp)) {
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                         [ready = std::move(ready)] { ready(); });
    }
    ~SocketWatch() override { delete notifier_; }

  private:
    QSocketNotifier* notifier_;
};

} // namespace

wiring::WindowSystem LentToDesktop() {
    wiring::WindowSystem w;
    w.watch = [](int fd, std::function<void()> ready) -> std::unique_ptr<wiring::FdWatch> {
        return std::make_unique<SocketWatch>(fd, std::move(ready));
    };
    w.post = &PostMessage;
    w.clipboard = OfferOnClipboard;
    w.pump = [] {
        if (OnGuiThread())
            ProcessDesktopEvents(true);
        else
            QThread::msleep(1);
    };
    w.wake = [] {
        if (auto* d = QAbstractEventDispatcher::instance(qApp->thread())) d->wakeUp();
    };
    w.nativeWindow = [](Hwnd frame) {
        return OnGui([&]() -> std::uint32_t {
            WindowRec* rec = Find(frame);
            return rec && rec->widget ? static_cast<std::uint32_t>(rec->widget->winId()) : 0;
        });
    };
    return w;
}

} // namespace host::qt
