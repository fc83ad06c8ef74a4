// A client that holds a passive grab of a key pressed alone on the root
// window, as a desktop's screenshot tool holds Print Screen, until it is
// ended; each press it gets is counted on standard output.
//   hold_key <keysym name> core|xinput2
// Prints "held" once the grab is in place; ends with 1 when it is refused.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[1]));
    const Window root = DefaultRootWindow(d);
    if (std::strcmp(argv[2], "xinput2") == 0) {
        int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
        if (!XQueryExtension(d, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(d, &major, &minor) != Success)
            return 1;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_KeyPress);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XIGrabModifiers mods{0, 0};
        if (XIGrabKeycode(d, XIAllMasterDevices, code, root, XIGrabModeAsync, XIGrabModeAsync,
                          False, &mask, 1, &mods) != 0)
            return 1;
    } else {
        XGrabKey(d, code, 0, root, False, GrabModeAsync, GrabModeAsync);
    }
    XSync(d, False);
    std::printf("held\n");
    std::fflush(stdout);
    for (int presses = 0;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress || e.type == GenericEvent) std::printf("press %d\n", ++presses);
        std::fflush(stdout);
    }
}
