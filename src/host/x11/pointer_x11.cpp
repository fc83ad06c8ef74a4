// The pointer hidden through XFixes on a connection of its own, kept for the
// life of the process: should the program end while it is hidden, the server
// shows it again as the connection closes.
#include "host/x11/screen_lock.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <mutex>

namespace host::x11 {
namespace {

struct PointerConnection {
    std::mutex mutex;
    Display* display = nullptr;
    bool canHide = false;
    bool hidden = false;

    PointerConnection() {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        int event = 0, error = 0, major = 0, minor = 0;
        // Hiding came with version 4.
        canHide = XFixesQueryExtension(display, &event, &error) &&
                  XFixesQueryVersion(display, &major, &minor) && major >= 4;
    }
};

PointerConnection& Pointer() {
    static PointerConnection* connection = new PointerConnection; // lives to the end
    return *connection;
}

} // namespace

bool HideDesktopPointer() {
    PointerConnection& p = Pointer();
    std::lock_guard lock(p.mutex);
    if (!p.canHide) return false;
    if (!p.hidden) {
        XFixesHideCursor(p.display, DefaultRootWindow(p.display));
        XFlush(p.display);
        p.hidden = true;
    }
    return true;
}

bool ShowDesktopPointer() {
    PointerConnection& p = Pointer();
    std::lock_guard lock(p.mutex);
    if (!p.canHide) return false;
    if (p.hidden) {
        XFixesShowCursor(p.display, DefaultRootWindow(p.display));
        XFlush(p.display);
        p.hidden = false;
    }
    return true;
}

bool DesktopPointerHidden() {
    PointerConnection& p = Pointer();
    std::lock_guard lock(p.mutex);
    return p.hidden;
}

} // namespace host::x11
