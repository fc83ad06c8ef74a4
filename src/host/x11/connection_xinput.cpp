// Apart from the rest of the connection, so that a process that watches no
// keys (the one-shot grab) does not load the XInput library.
#include "host/x11/connection.h"

#include <X11/extensions/XInput2.h>

namespace host::x11 {

int Connection::XInputOpcode() {
    if (!xinput_) {
        xinput_ = -1;
        int opcode = 0, event = 0, error = 0;
        // 2.1 and later deliver raw events during grabs too; 2.0 is enough.
        int major = 2, minor = 2;
        if (!SwitchOn("GLIM_NO_XINPUT2") &&
            XQueryExtension(display_, "XInputExtension", &opcode, &event, &error) &&
            XIQueryVersion(display_, &major, &minor) == Success && major >= 2)
            xinput_ = opcode;
    }
    return *xinput_;
}

} // namespace host::x11
