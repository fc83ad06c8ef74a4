#include "host/x11/window_manager.h"

#include "host/x11/connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host::x11 {
namespace {

// The EWMH's check window: the manager's own, which names it.
Window CheckWindow(Connection& x) {
    Display* d = x.display();
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window w = None;
    if (XGetWindowProperty(d, x.Root(), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        w = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return w;
}

std::string NameOf(Connection& x, Window w) {
    Display* d = x.display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    const ErrorTrap trap = x.Trap(); // a check window left by a manager that went
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return trap.Sync() ? std::string() : name;
}

} // namespace

std::string WindowManagerName() {
    std::unique_ptr<Connection> x = Connection::Open();
    if (!x) return {};
    const Window check = CheckWindow(*x);
    std::string name = check == None ? std::string() : NameOf(*x, check);
    Connection::Keep(std::move(x));
    return name;
}

bool ActivateWindow(std::uint32_t window) {
    std::unique_ptr<Connection> x = Connection::Open();
    if (!x) return false;
    if (CheckWindow(*x) == None) {
        Connection::Keep(std::move(x));
        return false;
    }
    Display* d = x->display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // source: a pager, acting for the user
    event.xclient.data.l[1] = CurrentTime;
    const ErrorTrap trap = x->Trap();
    XSendEvent(d, x->Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    const bool sent = !trap.Sync();
    Connection::Keep(std::move(x));
    return sent;
}

} // namespace host::x11
