#include "host/x11/connection.h"

#include "host/x11/claim_connection.h"

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace host::x11 {

bool SwitchOn(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::strcmp(value, "0") != 0;
}

std::unique_ptr<Connection> Connection::Open() {
    Display* display = OpenDisplay(Reuse::Spare);
    if (!display) return nullptr;
    return std::unique_ptr<Connection>(new Connection(display));
}

void Connection::Keep(std::unique_ptr<Connection> connection) {
    if (!connection) return;
    KeepSpareDisplay(connection->display_);
    connection->display_ = nullptr;
}

Connection::Connection(Display* display)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, screen_)),
      width_(DisplayWidth(display, screen_)), height_(DisplayHeight(display, screen_)) {}

Connection::~Connection() {
    if (display_) XCloseDisplay(display_);
}

bool Connection::FollowScreen() {
    if (randrEvent_ < 0) {
        int error = 0;
        randrEvent_ = 0;
        if (XRRQueryExtension(display_, &randrEvent_, &error))
            XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
        else
            randrEvent_ = 0;
        // A change before the selection took effect is not reported.
        ReadScreenSize();
    }
    const std::int32_t width = width_, height = height_;
    XEvent e;
    while (randrEvent_ > 0 && XCheckTypedEvent(display_, randrEvent_ + RRScreenChangeNotify, &e)) {
        XRRUpdateConfiguration(&e);
        width_ = DisplayWidth(display_, screen_);
        height_ = DisplayHeight(display_, screen_);
    }
    return width_ != width || height_ != height;
}

void Connection::ReadScreenSize() {
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(display_, root_, &root, &x, &y, &w, &h, &border, &depth))
        width_ = std::int32_t(w), height_ = std::int32_t(h);
}
Visual* Connection::ScreenVisual() const {
    return DefaultVisual(display_, screen_);
}
int Connection::Fd() const {
    return ConnectionNumber(display_);
}

bool Connection::HasShm() {
    if (!shm_) shm_ = !SwitchOn("GLIM_NO_SHM") && XShmQueryExtension(display_);
    return *shm_;
}

int Connection::FixesVersion() {
    if (!fixes_) {
        int event = 0, error = 0, major = 0, minor = 0;
        fixes_ = XFixesQueryExtension(display_, &event, &error) &&
                         XFixesQueryVersion(display_, &major, &minor)
                     ? major
                     : 0;
    }
    return *fixes_;
}

void Connection::CheckStillThere() {
    pollfd p{Fd(), POLLIN, 0};
    // Readable: events, or the end of the stream, which the read reports.
    if (::poll(&p, 1, 0) > 0) XPending(display_);
}

} // namespace host::x11
