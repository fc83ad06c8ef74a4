// The desktop update lock and the pointer on X11, put together with the Qt
// event loop: while the lock is held its grabbed pointer and keys are read on
// the GUI thread and handed to the input hooks, and the key watcher keeps
// quiet, as the same keys reach the program through the grab.
#include "host/desktop.h"
#include "host/input_hook.h"
#include "host/pointer.h"
#include "host/qt/core.h"
#include "host/update_lock.h"
#include "host/x11/screen_lock.h"

#include <QSocketNotifier>

namespace host::qt {
namespace {

void DeliverPointer(const InputEvent& event) {
    DeliverInputEvent(event, &PostMessage);
}

class X11LockedScreen final : public LockedScreen {
  public:
    explicit X11LockedScreen(std::unique_ptr<x11::ScreenLock> lock) : lock_(std::move(lock)) {
        SetKeyWatcherMuted(true);
        notifier_ = new QSocketNotifier(lock_->Fd(), QSocketNotifier::Read, qApp);
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                         [this] { lock_->Drain(DeliverPointer, DeliverDesktopKey); });
    }
    ~X11LockedScreen() override {
        delete notifier_;
        lock_.reset();
        SetKeyWatcherMuted(false);
    }
    void Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix) override {
        lock_->Fill(rects, colour, mix);
    }
    void Text(Point at, const std::string& text, Rgb colour, Mix mix) override {
        lock_->Text(at, text, colour, mix);
    }

  private:
    std::unique_ptr<x11::ScreenLock> lock_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace

void InstallUpdateLock() {
    SetUpdateLockService([]() -> std::unique_ptr<LockedScreen> {
        std::unique_ptr<x11::ScreenLock> lock = x11::ScreenLock::Take();
        if (!lock) return nullptr;
        return std::make_unique<X11LockedScreen>(std::move(lock));
    });
    PointerServices pointer;
    pointer.shown = [] { return x11::DesktopPointerHidden() ? kNoPointer : kDesktopPointer; };
    pointer.show = [](Hptr p) {
        return p == kNoPointer ? x11::HideDesktopPointer() : x11::ShowDesktopPointer();
    };
    SetPointerServices(std::move(pointer));
}

} // namespace host::qt
