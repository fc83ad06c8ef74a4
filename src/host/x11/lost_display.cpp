#include "host/x11/lost_display.h"

#include "host/unfinished_files.h"
#include "host/x11/connection.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>

namespace host::x11 {
namespace {

// Kept to the end: at the exit it tells whether the display is still there.
Connection* gWatch = nullptr;

int DisplayLost(Display*) {
    host::EndWithoutDisplay();
}

// A server that went away has closed every connection at once: this one
// reads the end of its stream and ends the process as a lost display.
void EndIfDisplayIsLost() {
    if (gWatch) gWatch->CheckStillThere();
}

} // namespace

void EndWhenDisplayIsLost() {
    XSetIOErrorHandler(DisplayLost);
    // A write to the socket of a display that went away would otherwise end
    // the process by SIGPIPE before the handler above is reached; ignored,
    // the write fails and the handler ends the program cleanly.
    std::signal(SIGPIPE, SIG_IGN);
    if (gWatch) return;
    gWatch = Connection::Open().release();
    std::atexit(EndIfDisplayIsLost);
}

} // namespace host::x11
