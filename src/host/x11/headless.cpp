/*
 * Installs the desktop services, then the colour format, without a window; false when either
 * cannot reach the display.
 */
#include "host/headless.h"

#include "host/desktop.h"
#include "host/x11/desktop_x11.h"
#include "host/x11/display_format.h"

namespace host {

bool OpenDesktopWithoutWindows() {
    std::shared_ptr<const DesktopServices> services =
        x11::OpenDesktopServices(x11::ScreenCopies::One);
    if (!services) return false;
    SetDesktopServices(std::move(services));
    return x11::InstallDisplayFormat();
}

} // namespace host
