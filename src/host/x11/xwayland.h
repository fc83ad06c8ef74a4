// Whether the X server is the XWayland of a Wayland session: it shows only
// the windows of X11 programs, so a copy of its screen is black wherever a
// Wayland window is.
#pragma once

namespace host::x11 {

// Its monitors tell it (RandR names them "XWAYLAND0" and on). False when the
// display named by DISPLAY cannot be opened.
bool ServerIsXWayland();

} // namespace host::x11
