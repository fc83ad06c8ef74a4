#include "host/headless.h"
#include "host/lone_queue.h"
#include "host/wiring/backends.h"
#include "host/wiring/wayland_desktop.h"
#include "host/wiring/x11_lock.h"
#include "host/x11/desktop_x11.h"
#include "host/x11/display_format.h"
#include "host/x11/pick_window.h"
#include "host/x11/xwayland.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace host::wiring {
namespace {

bool gXWaylandAlone = false;

// The X server of a Wayland session with no road of its own to the screen:
// its services, less the screen copy, which would be black wherever a
// Wayland window is. The one-shot grab has nothing to do there.
bool OpenXWaylandAlone(ScreenCopies copies, std::string* why) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    // A login that says its session is X11's needs no look at the server.
    if (const char* type = std::getenv("XDG_SESSION_TYPE"); type && std::strcmp(type, "x11") == 0)
        return false;
    if (!x11::ServerIsXWayland()) return false;
    *why = kXWaylandAloneText;
    if (copies == ScreenCopies::One) return false;
    if (!x11::InstallDisplayFormat()) return false;
    std::shared_ptr<const DesktopServices> x = x11::OpenDesktopServices(x11::ScreenCopies::Many);
    if (!x) return false;
    auto services = std::make_shared<DesktopServices>(*x);
    services->openScreenBuffer = [] { return std::unique_ptr<ScreenBuffer>(); };
    SetDesktopServices(std::move(services));
    std::fprintf(stderr, "%s\n", why->c_str());
    gXWaylandAlone = true;
    return true;
}

} // namespace

const char kXWaylandAloneText[] =
    "this is a Wayland desktop seen through XWayland, which shows only the windows of X11 "
    "programs: a grab would be black everywhere else, so none is taken. Start the program in "
    "the Wayland session (WAYLAND_DISPLAY set), whose compositor copies the screen (sway, "
    "Hyprland and other wlroots desktops) or has the screenshot portal (GNOME, KDE), and bind "
    "Print Screen there to \"glimsnap --grab\"";

bool XWaylandAlone() {
    return gXWaylandAlone;
}

DesktopChoice ChooseDesktop(bool windows) {
    const char* asked = windows ? std::getenv("QT_QPA_PLATFORM") : nullptr;
    if (asked && *asked) {
        for (const DesktopBackend& d : kDesktops)
            if (std::strcmp(asked, d.windowPlatform) == 0) return {d.kind, nullptr};
        return {DesktopKind::None, nullptr};
    }
    for (const DesktopBackend& d : kDesktops)
        if (const char* session = std::getenv(d.sessionName); session && *session)
            return {d.kind, windows ? d.windowPlatform : nullptr};
    const DesktopBackend& last = kDesktops[std::size(kDesktops) - 1];
    return {last.kind, windows ? last.windowPlatform : nullptr};
}

bool OpenDesktop(const DesktopChoice& desktop, ScreenCopies copies, std::string* why) {
    switch (desktop.kind) {
    case DesktopKind::None:
        return true;
    case DesktopKind::X11: {
        if (OpenXWaylandAlone(copies, why)) return true;
        if (!why->empty()) return false;
        // The format first: its connection, done with, becomes the services'.
        std::shared_ptr<const DesktopServices> services;
        if (x11::InstallDisplayFormat())
            services = x11::OpenDesktopServices(
                copies == ScreenCopies::One ? x11::ScreenCopies::One : x11::ScreenCopies::Many);
        if (!services) {
            const char* display = std::getenv("DISPLAY");
            *why = std::string("cannot open the X display \"") + (display ? display : "") + "\"";
            return false;
        }
        SetDesktopServices(std::move(services));
        return true;
    }
    case DesktopKind::Wayland: {
        const WaylandDesktop* wayland = FindWaylandDesktop(why);
        std::shared_ptr<const DesktopServices> services =
            wayland ? wayland->openServices(why) : nullptr;
        if (!services) {
            // Without a road of its own, the session's X server would say
            // nothing of the rest of the screen.
            std::string xwayland;
            if (OpenXWaylandAlone(copies, &xwayland)) return true;
            if (!xwayland.empty()) *why = xwayland;
            return false;
        }
        wayland->installDisplayFormat();
        SetDesktopServices(std::move(services));
        return true;
    }
    }
    return false;
}

} // namespace host::wiring

namespace host {
namespace {

class LoneFdWatch final : public wiring::FdWatch {
  public:
    LoneFdWatch(int fd, std::function<void()> ready) : watch_(fd, std::move(ready)) {}

  private:
    LoneWatch watch_;
};

std::unique_ptr<wiring::FdWatch> WatchLone(int fd, std::function<void()> ready) {
    return std::make_unique<LoneFdWatch>(fd, std::move(ready));
}

} // namespace

bool OpenDesktopWithoutWindows(std::string* why) {
    const wiring::DesktopChoice desktop = wiring::ChooseDesktop(false);
    if (desktop.kind == wiring::DesktopKind::None ||
        !wiring::OpenDesktop(desktop, wiring::ScreenCopies::One, why))
        return false;
    // The selection's lock, its input waiting in the lone queue.
    if (desktop.kind == wiring::DesktopKind::Wayland) {
        // Opened already: the desktop came from it.
        const wiring::WaylandDesktop* wayland = wiring::FindWaylandDesktop(why);
        if (!wayland) return false;
        SetUpdateLockService(wayland->updateLock(WatchLone, PostLoneMessage));
        SetWindowPickService(wayland->pickWindow);
        return true;
    }
    SetUpdateLockService(wiring::X11UpdateLock(WatchLone, PostLoneMessage));
    SetPointerServices(wiring::X11PointerServices());
    SetWindowPickService([](Rect* frame, std::string*) { return x11::PickTopLevelFrame(frame); });
    return true;
}

} // namespace host
