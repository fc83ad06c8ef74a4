/*
 * Swaps in a process-wide Xlib error handler that notes errors on one display and passes the rest
 * to the handler before it.
 */
#include "host/x11/error_trap.h"

#include <atomic>

namespace host::x11 {
namespace {

std::mutex gTurn;
std::atomic<Display*> gTrapped{nullptr};
std::atomic<int> gError{0};
std::atomic<XErrorHandler> gPrevious{nullptr};

int Record(Display* display, XErrorEvent* event) {
    if (display == gTrapped.load()) {
        int none = 0;
        // Keeps the first error: BadAccess (10) followed by BadWindow (3) leaves 10.
        gError.compare_exchange_strong(none, event->error_code);
        return 0;
    }
    const XErrorHandler previous = gPrevious.load();
    return previous ? previous(display, event) : 0;
}

} // namespace

ErrorTrap::ErrorTrap(Display* display) : turn_(gTurn), display_(display) {
    gError = 0;
    gTrapped = display;
    previous_ = XSetErrorHandler(Record);
    gPrevious = previous_;
}

ErrorTrap::~ErrorTrap() {
    // Errors arriving after this reach the previous handler, so Sync must come first.
    XSetErrorHandler(previous_);
    gTrapped = nullptr;
}

bool ErrorTrap::Failed() const { return gError.load() != 0; }

bool ErrorTrap::Sync() const {
    XSync(display_, False);
    return Failed();
}

} // namespace host::x11
