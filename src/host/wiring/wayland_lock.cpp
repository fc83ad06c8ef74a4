#include "host/wiring/wayland_lock.h"

#include "host/wayland/overlay_lock.h"
#include "host/wiring/drawing_lock.h"
#include "host/x11/keys.h"

namespace host::wiring {
namespace {

class WaylandLockedScreen final : public DrawingLock<wayland::OverlayLock> {
  public:
    WaylandLockedScreen(std::unique_ptr<wayland::OverlayLock> lock, const WatchFunction& watch,
                        PostFunction post)
        : DrawingLock(std::move(lock)), post_(post) {
        watch_ = watch(lock_->Fd(), [this] {
            lock_->Drain([this](const InputEvent& event) { DeliverInputEvent(event, post_); },
                         [this](std::uint32_t keysym, bool down) {
                             // Wayland's keysyms are the X server's numbers.
                             if (const std::uint16_t vk = x11::VirtualKeyOfKeysym(keysym);
                                 vk != kVkNone)
                                 DeliverDesktopKey(vk, down, post_);
                         });
        });
    }
    ~WaylandLockedScreen() override {
        watch_.reset();
        lock_.reset();
    }

  private:
    PostFunction post_;
    std::unique_ptr<FdWatch> watch_;
};

} // namespace

UpdateLockService WaylandUpdateLock(WatchFunction watch, PostFunction post) {
    return [watch, post]() -> std::unique_ptr<LockedScreen> {
        std::unique_ptr<wayland::OverlayLock> lock = wayland::OverlayLock::Take();
        if (!lock) return nullptr;
        return std::make_unique<WaylandLockedScreen>(std::move(lock), watch, post);
    };
}

} // namespace host::wiring
