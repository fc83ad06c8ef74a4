#include "host/headless.h"
#include "host/lone_queue.h"
#include "host/wiring/backends.h"
#include "host/wiring/x11_lock.h"
#include "host/x11/desktop_x11.h"
#include "host/x11/display_format.h"
#include "host/x11/pick_window.h"

#include <cstdlib>
#include <cstring>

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
    return {kDesktops[0].kind, windows ? kDesktops[0].windowPlatform : nullptr};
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

} // namespace

bool OpenDesktopWithoutWindows() {
    const wiring::DesktopChoice desktop = wiring::ChooseDesktop(false);
    std::string why; // the caller tells it in its own words
    if (desktop.kind == wiring::DesktopKind::None ||
        !wiring::OpenDesktop(desktop, wiring::ScreenCopies::One, &why))
        return false;
    if (desktop.kind != wiring::DesktopKind::X11) return true;
    // The selection's lock, its input waiting in the lone queue.
    SetUpdateLockService(wiring::X11UpdateLock(
        [](int fd, std::function<void()> ready) -> std::unique_ptr<wiring::FdWatch> {
            return std::make_unique<LoneFdWatch>(fd, std::move(ready));
        },
        PostLoneMessage));
    SetPointerServices(wiring::X11PointerServices());
    SetWindowPickService(x11::PickTopLevelFrame);
    return true;
}

} // namespace host
