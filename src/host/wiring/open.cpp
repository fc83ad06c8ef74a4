#include "host/headless.h"
#include "host/wayland/desktop_wayland.h"
#include "host/wayland/display_format.h"
#include "host/wiring/backends.h"
#include "host/x11/desktop_x11.h"
#include "host/x11/display_format.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace host::wiring {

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
        std::shared_ptr<const DesktopServices> services = x11::OpenDesktopServices(
            copies == ScreenCopies::One ? x11::ScreenCopies::One : x11::ScreenCopies::Many);
        if (!services || !x11::InstallDisplayFormat()) {
            const char* display = std::getenv("DISPLAY");
            *why = std::string("cannot open the X display \"") + (display ? display : "") + "\"";
            return false;
        }
        SetDesktopServices(std::move(services));
        return true;
    }
    case DesktopKind::Wayland: {
        std::shared_ptr<const DesktopServices> services = wayland::OpenDesktopServices(why);
        if (!services) return false;
        wayland::InstallDisplayFormat();
        SetDesktopServices(std::move(services));
        return true;
    }
    }
    return false;
}

} // namespace host::wiring

namespace host {

bool OpenDesktopWithoutWindows(std::string* why) {
    const wiring::DesktopChoice desktop = wiring::ChooseDesktop(false);
    return desktop.kind != wiring::DesktopKind::None &&
           wiring::OpenDesktop(desktop, wiring::ScreenCopies::One, why);
}

} // namespace host
