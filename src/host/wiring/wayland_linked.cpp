// The Wayland backend linked into the program.
#include "host/wayland/clipboard_server_wayland.h"
#include "host/wayland/desktop_wayland.h"
#include "host/wayland/display_format.h"
#include "host/wiring/wayland_desktop.h"

namespace host::wiring {

const WaylandDesktop* FindWaylandDesktop(std::string*) {
    static constexpr WaylandDesktop kLinked{wayland::OpenDesktopServices,
                                            wayland::InstallDisplayFormat,
                                            wayland::ServeDataControlClipboard};
    return &kLinked;
}

} // namespace host::wiring
