// Whether the X display can be opened, asked before Qt is started: Qt ends
// the process on its own when it cannot connect, and the program wants to end
// its start-up in its own way instead. Kept apart: Xlib's macros clash with Qt.
#include <X11/Xlib.h>

namespace host::qt {

bool DisplayReachable() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

} // namespace host::qt
