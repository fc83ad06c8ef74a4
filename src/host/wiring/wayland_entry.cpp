// The one entry point of the Wayland backend's module (wayland_desktop.h).
#include "host/wayland/clipboard_server_wayland.h"
#include "host/wayland/desktop_wayland.h"
#include "host/wayland/display_format.h"
#include "host/wayland/overlay_pick.h"
#include "host/wiring/wayland_desktop.h"
#include "host/wiring/wayland_lock.h"

extern "C" __attribute__((visibility("default"))) const host::wiring::WaylandDesktop*
GlimsnapWaylandDesktop() {
    static constexpr host::wiring::WaylandDesktop kDesktop{
        host::wayland::OpenDesktopServices, host::wayland::InstallDisplayFormat,
        host::wiring::WaylandUpdateLock, host::wayland::PickOnOverlay,
        host::wayland::ServeDataControlClipboard};
    return &kDesktop;
}
