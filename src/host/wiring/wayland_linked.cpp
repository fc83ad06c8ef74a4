// The Wayland backend linked into the program.
#include "host/wayland/clipboard_server_wayland.h"
#include "host/wayland/desktop_wayland.h"
#include "host/wayland/display_format.h"
#include "host/wayland/overlay_pick.h"
#include "host/wiring/wayland_desktop.h"
#include "host/wiring/wayland_lock.h"

namespace host::wiring {

const WaylandDesktop* FindWaylandDesktop(std::string*) {
    static constexpr WaylandDesktop kLinked{
        wayland::OpenDesktopServices, wayland::InstallDisplayFormat, WaylandUpdateLock,
        wayland::PickOnOverlay, wayland::ServeDataControlClipboard};
    return &kLinked;
}

} // namespace host::wiring
