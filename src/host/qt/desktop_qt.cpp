// What the window system lends the desktop backend: its event loop (a
// socket's events read on the GUI thread), the post function input reaches
// the windows by, the clipboard, and waiting for threads while the GUI goes on.
#include "host/clipboard.h"
#include "host/qt/core.h"
#include "host/wiring/backends.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QGuiApplication>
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

QImage ToImage(const ClipboardPicture& p) {
    const int bits = p.bitCount == 24 ? 24 : 8;
    const qsizetype stride = qsizetype(ScanLineBytes(bits, p.width));
    QImage bottomUp(p.lines.data(), p.width, p.height, stride,
                    bits == 24 ? QImage::Format_BGR888 : QImage::Format_Indexed8);
    if (bits == 8) {
        QList<QRgb> table;
        for (Rgb c : p.colours)
            table.push_back(0xFF000000u | c);
        bottomUp.setColorTable(table);
    }
    return bottomUp.mirrored(false, true); // a copy, top row first
}

bool OfferOnClipboard(const ClipboardPicture& p) {
    return OnGui([&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        if (p.width == 0) {
            clipboard->clear();
            return true;
        }
        const QImage image = ToImage(p);
        if (image.isNull()) return false;
        clipboard->setImage(image);
        return true;
    });
}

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
    return w;
}

} // namespace host::qt
