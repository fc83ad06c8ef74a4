// The pointer hidden through XFixes on a connection of its own, kept for the
// life of the process: should the program end while it is hidden, the server
// shows it again as the connection closes.
#include "host/x11/screen_lock.h"

#include "host/x11/connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <mutex>

namespace host::x11 {
namespace {

struct PointerConnection {
    std::mutex mutex;
    std::unique_ptr<Connection> x = Connection::Open();
    // Hiding came with version 4.
    bool canHide = x && x->FixesVersion() >= 4;
    bool hidden = false;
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
        Display* d = p.x->display();
        if (hide)
            XFixesHideCursor(d, p.x->Root());
        else
            XFixesShowCursor(d, p.x->Root());
        XFlush(d);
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
