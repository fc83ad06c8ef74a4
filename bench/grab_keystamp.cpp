// Prints the wall-clock time, in microseconds since the epoch (as bash's
// $EPOCHREALTIME counts), of every Print Screen press on the display: the
// moment the server hands the key to the clients that watch it. grab.sh takes
// it as the start of a grab, so that xdotool's own start-up is not counted.
// Prints "ready" once the selection has reached the server.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <cstdio>
#include <ctime>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "grab_keystamp: no display\n");
        return 2;
    }
    int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
    if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(d, &major, &minor) != Success) {
        std::fprintf(stderr, "grab_keystamp: no XInput2\n");
        return 2;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(d, DefaultRootWindow(d), &mask, 1);
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);
    const KeyCode print = XKeysymToKeycode(d, XK_Print);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        // Stamped before anything else is done with the event.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (e.type != GenericEvent || e.xcookie.extension != opcode) continue;
        if (!XGetEventData(d, &e.xcookie)) continue;
        const auto* raw = static_cast<const XIRawEvent*>(e.xcookie.data);
        if (e.xcookie.evtype == XI_RawKeyPress && raw->detail == print) {
            std::printf("%lld\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
            std::fflush(stdout);
        }
        XFreeEventData(d, &e.xcookie);
    }
}
