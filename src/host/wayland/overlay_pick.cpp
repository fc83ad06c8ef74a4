#include "host/wayland/overlay_pick.h"

#include "host/wayland/overlay_lock.h"
#include "host/wayland/sway_ipc.h"

#include <poll.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cerrno>
#include <vector>

namespace host::wayland {
namespace {

// The cross-hair's arms, each this many pels from its centre.
constexpr std::int32_t kArm = 10;

// In exclusive-or each pel once, so that drawing it again removes it.
std::vector<Rect> CrossAt(Point p) {
    return {Rect{p.x - kArm, p.y, p.x + kArm + 1, p.y + 1}, Rect{p.x, p.y - kArm, p.x + 1, p.y},
            Rect{p.x, p.y + 1, p.x + 1, p.y + kArm + 1}};
}

enum class Step { Waiting, Pressed, Picked, Cancelled, Lost };

} // namespace

PickResult PickOnOverlay(Rect* frame, std::string* why) {
    if (!SwayIpcThere()) {
        *why = "this Wayland compositor tells no program which window is where; sway does, "
               "through its IPC socket ($SWAYSOCK), and none is in this session";
        return PickResult::Unavailable;
    }
    std::unique_ptr<OverlayLock> lock = OverlayLock::Take();
    if (!lock) {
        *why = "the screen could not be covered for the pick (the compositor has no layer "
               "shell, or the screen cannot be read)";
        return PickResult::Unavailable;
    }
    std::int32_t x0 = 0, y0 = 0, width = 0, height = 0;
    lock->Layout(&x0, &y0, &width, &height);

    Step step = Step::Waiting;
    Point at{};
    bool crossShown = false;
    Point cross{};
    const auto pointer = [&](const InputEvent& e) {
        if (step == Step::Waiting && e.kind == InputKind::PointerMove) {
            std::vector<Rect> change = CrossAt(e.position);
            if (crossShown) {
                const std::vector<Rect> old = CrossAt(cross);
                change.insert(change.end(), old.begin(), old.end());
            }
            lock->Fill(change, kWhite, Mix::Xor);
            lock->Show(change);
            crossShown = true, cross = e.position;
        }
        const bool press = e.kind == InputKind::ButtonDown || e.kind == InputKind::ButtonDouble;
        if (step == Step::Waiting && press && e.button == 1) {
            step = Step::Pressed;
            at = e.position;
        } else if (step == Step::Waiting && press && e.button == 2) {
            step = Step::Cancelled;
        } else if (step == Step::Pressed && e.kind == InputKind::ButtonUp && e.button == 1) {
            // The release too belongs to the pick, not to the window beneath.
            step = Step::Picked;
        }
    };
    const auto key = [&](std::uint32_t keysym, bool down) {
        if (down && keysym == XKB_KEY_Escape) step = Step::Cancelled;
    };
    while (step == Step::Waiting || step == Step::Pressed) {
        // What came with the overlay's own set-up is read first.
        lock->Drain(pointer, key);
        if (step != Step::Waiting && step != Step::Pressed) break;
        pollfd ready{lock->Fd(), POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) step = Step::Lost;
        if (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) step = Step::Lost;
    }
    lock.reset();
    if (step == Step::Cancelled) return PickResult::Cancelled;
    if (step == Step::Lost) {
        *why = "the connection to the Wayland compositor was lost";
        return PickResult::Unavailable;
    }

    LayoutRect f;
    switch (QuerySwayWindowAt(x0 + at.x, y0 + height - 1 - at.y, &f)) {
    case WindowAt::Window: {
        const std::int32_t left = f.x - x0, top = f.y - y0;
        *frame = Rect{left, height - (top + f.height), left + f.width, height - top};
        return PickResult::Picked;
    }
    case WindowAt::None:
        // As on X11: a press on no window takes the whole screen.
        *frame = Rect{0, 0, width, height};
        return PickResult::Picked;
    case WindowAt::Unreadable:
        break;
    }
    *why = "sway did not tell which window is there";
    return PickResult::Unavailable;
}

} // namespace host::wayland
