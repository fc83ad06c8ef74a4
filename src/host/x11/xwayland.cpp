/*
 * Opens a connection, looks through the RandR outputs for a telltale name and hands the connection
 * on for reuse.
 */
#include "host/x11/xwayland.h"

#include "host/x11/connection.h"

#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace host::x11 {
namespace {

bool MonitorsNamedSo(Connection& x) {
    int event = 0, error = 0;
    if (!XRRQueryExtension(x.display(), &event, &error)) return false;
    // The Current variant returns what the server already knows, without polling the hardware for
    // changes. A null result skips the loop and counts as not found.
    XRRScreenResources* screen = XRRGetScreenResourcesCurrent(x.display(), x.Root());
    bool found = false;
    for (int i = 0; screen && i < screen->noutput && !found; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(x.display(), screen, screen->outputs[i]);
        // Comparing 8 characters leaves the number after the prefix free.
        found = output && output->name && std::strncmp(output->name, "XWAYLAND", 8) == 0;
        if (output) XRRFreeOutputInfo(output);
    }
    if (screen) XRRFreeScreenResources(screen);
    return found;
}

} // namespace

bool ServerIsXWayland() {
    std::unique_ptr<Connection> x = Connection::Open();
    if (!x) return false;
    const bool found = MonitorsNamedSo(*x);
    // It asked and made nothing: the desktop's own connection, opened next.
    Connection::Keep(std::move(x));
    return found;
}

} // namespace host::x11
