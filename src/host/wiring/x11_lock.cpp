#include "host/wiring/x11_lock.h"

#include "host/desktop.h"
#include "host/wiring/drawing_lock.h"
#include "host/x11/screen_lock.h"

namespace host::wiring {
namespace {

class X11LockedScreen final : public DrawingLock<x11::ScreenLock> {
  public:
    X11LockedScreen(std::unique_ptr<x11::ScreenLock> lock, const WatchFunction& watch,
                    PostFunction post, std::function<void(bool)> held)
        : DrawingLock(std::move(lock)), post_(post), held_(std::move(held)) {
        if (held_) held_(true);
        watch_ = watch(lock_->Fd(), [this] {
            lock_->Drain([this](const InputEvent& event) { DeliverInputEvent(event, post_); },
                         [this](std::uint16_t virtualKey, bool down) {
                             DeliverDesktopKey(virtualKey, down, post_);
                         });
        });
    }
    ~X11LockedScreen() override {
        watch_.reset();
        lock_.reset();
        if (held_) held_(false);
    }

  private:
    PostFunction post_;
    std::function<void(bool)> held_;
    std::unique_ptr<FdWatch> watch_;
};

} // namespace

UpdateLockService X11UpdateLock(WatchFunction watch, PostFunction post,
                                std::function<void(bool)> held) {
    return [watch, post, held]() -> std::unique_ptr<LockedScreen> {
        std::unique_ptr<x11::ScreenLock> lock = x11::ScreenLock::Take();
        if (!lock) return nullptr;
        return std::make_unique<X11LockedScreen>(std::move(lock), watch, post, held);
    };
}

void DeliverDesktopKey(std::uint16_t virtualKey, bool down, PostFunction post) {
    InputEvent event;
    event.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
    event.key = virtualKey;
    QueryDesktopPointerPos(&event.position);
    DeliverInputEvent(event, post);
}

PointerServices X11PointerServices() {
    PointerServices pointer;
    pointer.shown = [] { return x11::DesktopPointerHidden() ? kNoPointer : kDesktopPointer; };
    pointer.show = [](Hptr p) {
        return p == kNoPointer ? x11::HideDesktopPointer() : x11::ShowDesktopPointer();
    };
    return pointer;
}

} // namespace host::wiring
