#include "host/x11/pick_window.h"

#include "host/x11/connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <unistd.h>

namespace host::x11 {
namespace {

// Waits a little for a grab that another client still holds (the key that
// started the command, a menu closing).
template <class Grab> bool Retry(Grab grab) {
    for (int i = 0; i < 100; ++i) {
        if (grab() == GrabSuccess) return true;
        usleep(10000);
    }
    return false;
}

} // namespace

PickResult PickTopLevelFrame(Rect* frame) {
    const std::unique_ptr<Connection> x = Connection::Open();
    if (!x) return PickResult::Unavailable;
    x->ReadScreenSize();
    Display* d = x->display();
    const Window root = x->Root();
    const Cursor cross = XCreateFontCursor(d, XC_crosshair);
    const unsigned events = ButtonPressMask | ButtonReleaseMask;
    const bool pointer = Retry([&] {
        return XGrabPointer(d, root, False, events, GrabModeAsync, GrabModeAsync, None, cross,
                            CurrentTime);
    });
    XFreeCursor(d, cross);
    if (!pointer) return PickResult::Unavailable;
    // Esc cancels; without the keyboard the second button still does.
    Retry([&] { return XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime); });

    PickResult result = PickResult::Cancelled;
    Window picked = None;
    for (bool done = false; !done;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Escape) {
            done = true;
        } else if (e.type == ButtonPress && e.xbutton.button == Button3) {
            done = true;
        } else if (e.type == ButtonPress && e.xbutton.button == Button1) {
            picked = e.xbutton.subwindow; // the root's child under the pointer
            result = PickResult::Picked;
            // The release too belongs to the pick, not to the window beneath.
            do {
                XNextEvent(d, &e);
            } while (!(e.type == ButtonRelease && e.xbutton.button == Button1));
            done = true;
        }
    }
    XUngrabKeyboard(d, CurrentTime);
    XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    if (result != PickResult::Picked) return result;

    const std::int32_t height = x->Height();
    if (picked == None) {
        *frame = {0, 0, x->Width(), height};
        return result;
    }
    Window r;
    int wx = 0, wy = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    {
        // The window may have gone since the press.
        auto trap = x->Trap();
        const Status got = XGetGeometry(d, picked, &r, &wx, &wy, &w, &h, &border, &depth);
        if (trap.Sync() || !got) return PickResult::Unavailable;
    }
    const auto outerW = std::int32_t(w + 2 * border), outerH = std::int32_t(h + 2 * border);
    *frame = {wx, height - (wy + outerH), wx + outerW, height - wy};
    return result;
}

} // namespace host::x11
