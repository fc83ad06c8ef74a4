#include "host/x11/lost_display.h"

#include "host/unfinished_files.h"

#include <X11/Xlib.h>

namespace host::x11 {
namespace {
int DisplayLost(Display*) {
    host::EndWithoutDisplay();
}
} // namespace

void EndWhenDisplayIsLost() {
    XSetIOErrorHandler(DisplayLost);
}

} // namespace host::x11
