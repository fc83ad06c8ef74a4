// Whether the X display can be opened, asked before Qt is started: Qt ends
// the process on its own when it cannot connect, and the program wants to end
// its start-up in its own way instead. Kept apart: Xlib's macros clash with Qt.
#include <X11/Xlib.h>

namespace host::qt {

void* OpenDisplayProbe() { return XOpenDisplay(nullptr); }

void CloseDisplayProbe(void* probe) {
    if (probe) XCloseDisplay(static_cast<Display*>(probe));
}

} // namespace host::qt
