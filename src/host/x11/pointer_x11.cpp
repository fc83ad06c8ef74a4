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

bool SetPointerHidden(bool hide) {
    PointerConnection& p = Pointer();
    std::lock_guard lock(p.mutex);
    if (!p.canHide) return false;
    if (p.hidden != hide) {
        const Window root = DefaultRootWindow(p.display);
        if (hide)
            XFixesHideCursor(p.display, root);
        else
            XFixesShowCursor(p.display, root);
        XFlush(p.display);
        p.hidden = hide;
    }
    return true;
}

} // namespace

bool HideDesktopPointer() {
    return SetPointerHidden(true);
}

bool ShowDesktopPointer() {
    return SetPointerHidden(false);
}

bool DesktopPointerHidden() {
    PointerConnection& p = Pointer();
    std::lock_guard lock(p.mutex);
    return p.hidden;
}

} // namespace host::x11
