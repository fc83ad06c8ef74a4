#include "host/x11/lost_display.h"

#include "host/unfinished_files.h"

#include <X11/Xlib.h>

#include <csignal>

namespace host::x11 {
namespace {
int DisplayLost(Display*) {
    host::EndWithoutDisplay();
}
} // namespace

void EndWhenDisplayIsLost() {
    XSetIOErrorHandler(DisplayLost);
    // A write to the socket of a display that went away would otherwise end
    // the process by SIGPIPE before the handler above is reached; ignored,
    // the write fails and the handler ends the program cleanly.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace host::x11
