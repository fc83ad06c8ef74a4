// What the program asks of the window manager: its name, and to bring a
// window to the user (the EWMH's _NET_ACTIVE_WINDOW). On a connection of its
// own each time; only this folder sees Xlib.
#pragma once
#include <cstdint>
#include <string>

namespace host::x11 {

// The running window manager's name (_NET_WM_NAME of its check window, such
// as "Openbox" or "Xfwm4"); empty where none says.
std::string WindowManagerName();

// Asks the window manager to activate the window: raised, given the focus,
// restored from an icon. Sent as a pager sends it, since the user asked for
// it. False where no window manager follows the EWMH or the display is gone.
bool ActivateWindow(std::uint32_t window);

} // namespace host::x11
