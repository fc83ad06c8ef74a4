#include "host/x11/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

namespace host::x11 {
namespace {

Rect FromX(int x, int y, int w, int h, std::int32_t height) {
    return Rect{x, height - (y + h), x + w, height - y};
}

bool RandrMonitors(Connection& x, std::vector<Monitor>* out) {
    Display* d = x.display();
    int event = 0, error = 0, major = 0, minor = 0;
    if (SwitchOn("GLIM_NO_RANDR") || !XRRQueryExtension(d, &event, &error) ||
        !XRRQueryVersion(d, &major, &minor) || (major == 1 && minor < 5) || major < 1)
        return false;
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(d, x.Root(), True, &count);
    if (!list) return false;
    // Every name in one round trip.
    std::vector<Atom> atoms;
    for (int i = 0; i < count; ++i)
        if (list[i].name != None) atoms.push_back(list[i].name);
    std::vector<char*> names(atoms.size(), nullptr);
    if (!atoms.empty() && !XGetAtomNames(d, atoms.data(), int(atoms.size()), names.data()))
        std::fill(names.begin(), names.end(), nullptr);
    std::size_t named = 0;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = list[i];
        Monitor monitor{FromX(m.x, m.y, m.width, m.height, x.Height()), {}};
        if (m.name != None) {
            if (char* name = names[named++]) {
                monitor.name = name;
                XFree(name);
            }
        }
        out->push_back(std::move(monitor));
    }
    XRRFreeMonitors(list);
    return !out->empty();
}

bool XineramaMonitors(Connection& x, std::vector<Monitor>* out) {
    Display* d = x.display();
    int event = 0, error = 0;
    if (SwitchOn("GLIM_NO_XINERAMA") || !XineramaQueryExtension(d, &event, &error) ||
        !XineramaIsActive(d))
        return false;
    int count = 0;
    XineramaScreenInfo* list = XineramaQueryScreens(d, &count);
    if (!list) return false;
    for (int i = 0; i < count; ++i)
        out->push_back(
            {FromX(list[i].x_org, list[i].y_org, list[i].width, list[i].height, x.Height()), {}});
    XFree(list);
    return !out->empty();
}

} // namespace

bool ReadMonitors(Connection& x, std::vector<Monitor>* out) {
    for (auto* read : {RandrMonitors, XineramaMonitors}) {
        out->clear();
        // A server that refuses a request of an extension it named must not end us.
        ErrorTrap trap(x.display());
        if (read(x, out) && !trap.Sync()) return true;
    }
    out->clear();
    return false;
}

} // namespace host::x11
