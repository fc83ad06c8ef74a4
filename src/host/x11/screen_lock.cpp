#include "host/x11/screen_lock.h"

#include "host/window.h"
#include "host/x11/connection.h"
#include "host/x11/keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace host::x11 {
namespace {

// A second press of the same button within this time (server milliseconds)
// and distance is the second click of a double click.
constexpr Time kDoubleClickTime = 400;
constexpr int kDoubleClickDistance = 4;

// 8 bits of colour scaled into a true-colour mask.
unsigned long Channel(unsigned value, unsigned long mask) {
    // countr_zero of 0 is the full word width, and a shift by that much is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // A mask of 0xF800 has shift 11 and 5 bits: 255 becomes 255 >> 3 = 31, then 31 << 11 = 0xF800.
    // With 10 bits 255 becomes 255 << 2 = 1020.
    const unsigned long scaled =
        bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
    return (scaled << shift) & mask;
}

} // namespace

struct ScreenLock::State {
    std::unique_ptr<Connection> x;
    Display* display = nullptr; // x's
    int screen = 0;
    Window root = 0, window = 0;
    Pixmap frozen = 0, canvas = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr; // the GC's, for the size of texts
    int width = 0, height = 0;
    // Spares a repeated colour the round trips that a palette visual needs.
    std::map<Rgb, unsigned long> pixels;
    // The last press, for double clicks.
    unsigned lastButton = 0;
    Time lastTime = 0;
    int lastX = 0, lastY = 0;
    // Keeps a third quick press from pairing with the second.
    bool lastWasDouble = false;

    ~State() {
        if (!x) return;
        // Half made (a lock that could not be had), some of it may not exist.
        auto trap = x->Trap();
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        if (font) XFreeFontInfo(nullptr, font, 1);
        if (gc) XFreeGC(display, gc);
        if (window) XDestroyWindow(display, window);
        if (canvas) XFreePixmap(display, canvas);
        if (frozen) XFreePixmap(display, frozen);
        // The screen shows the windows again before the lock is gone.
        trap.Sync();
    }

    unsigned long Pixel(Rgb colour) {
        const auto found = pixels.find(colour);
        if (found != pixels.end()) return found->second;
        Visual* visual = DefaultVisual(display, screen);
        const unsigned r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
        unsigned long pixel = 0;
        if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
            pixel = Channel(r, visual->red_mask) | Channel(g, visual->green_mask) |
                    Channel(b, visual->blue_mask);
        } else {
            const Colormap map = DefaultColormap(display, screen);
            XColor want{};
            // 257 spreads 8 bits over 16 exactly: 255 becomes 65535 and 128 becomes 0x8080.
            want.red = std::uint16_t(r * 257);
            want.green = std::uint16_t(g * 257);
            want.blue = std::uint16_t(b * 257);
            if (XAllocColor(display, map, &want)) {
                pixel = want.pixel;
            } else {
                // A full colormap: the nearest colour it has.
                std::vector<XColor> all(std::size_t(std::max(visual->map_entries, 1)));
                // XQueryColors reads the pixel of each entry to know which cell to fill in.
                for (std::size_t i = 0; i < all.size(); ++i)
                    all[i].pixel = i;
                XQueryColors(display, map, all.data(), int(all.size()));
                long best = -1;
                for (const XColor& c : all) {
                    const long dr = long(c.red >> 8) - long(r), dg = long(c.green >> 8) - long(g),
                               db = long(c.blue >> 8) - long(b);
                    const long d = dr * dr + dg * dg + db * db;
                    // A negative best lets the first cell in; on a tie the earlier cell stays.
                    if (best < 0 || d < best) {
                        best = d;
                        pixel = c.pixel;
                    }
                }
            }
        }
        pixels[colour] = pixel;
        return pixel;
    }

    // The rectangles that lie on the screen, in X's coordinates (which hold
    // 16-bit values).
    std::vector<XRectangle> OnScreen(const std::vector<Rect>& rects) const {
        std::vector<XRectangle> xr;
        xr.reserve(rects.size());
        for (const Rect& r : rects) {
            const std::int32_t l = std::max(r.left, 0), b = std::max(r.bottom, 0);
            const std::int32_t rt = std::min(r.right, width), t = std::min(r.top, height);
            if (rt <= l || t <= b) continue;
            xr.push_back(
                {short(l), short(height - t), (unsigned short)(rt - l), (unsigned short)(t - b)});
        }
        return xr;
    }

    void CopyAreas(Drawable from, Drawable to, const std::vector<XRectangle>& areas) {
        XSetFunction(display, gc, GXcopy);
        for (const XRectangle& r : areas)
            XCopyArea(display, from, to, gc, r.x, r.y, r.width, r.height, r.x, r.y);
    }

    void Pen(Rgb colour, Mix mix) {
        // Xor works on pixel values, so the same figure drawn a second time in the same colour
        // restores what was under it.
        XSetFunction(display, gc, mix == Mix::Xor ? GXxor : GXcopy);
        XSetForeground(display, gc, Pixel(colour));
    }

    // Waits a little for a grab that another client still holds (a key that
    // is still down under a passive grab, a menu closing).
    template <class Grab> bool Retry(Grab grab) {
        // 100 tries 10 ms apart: about a second before the grab is given up.
        for (int i = 0; i < 100; ++i) {
            if (grab() == GrabSuccess) return true;
            usleep(10000);
        }
        return false;
    }
};

ScreenLock::ScreenLock(std::unique_ptr<State> state) : state_(std::move(state)) {}
ScreenLock::~ScreenLock() = default;

std::unique_ptr<ScreenLock> ScreenLock::Take() {
    auto s = std::make_unique<State>();
    s->x = Connection::Open();
    if (!s->x) return nullptr;
    Display* d = s->display = s->x->display();
    s->screen = s->x->Screen();
    s->root = s->x->Root();
    // The overlay covers the screen as it is now, whatever size it had when
    // the connection was opened.
    s->x->ReadScreenSize();
    s->width = s->x->Width();
    s->height = s->x->Height();
    const auto w = unsigned(s->width), h = unsigned(s->height);
    const auto depth = unsigned(DefaultDepth(d, s->screen));

    {
        auto trap = s->x->Trap();
        // The screen as it is now, with every window on it.
        const Pixmap frozen = s->frozen = XCreatePixmap(d, s->root, w, h, depth);
        s->canvas = XCreatePixmap(d, s->root, w, h, depth);
        XGCValues values{};
        values.subwindow_mode = IncludeInferiors;
        values.graphics_exposures = False;
        s->gc = XCreateGC(d, s->root, GCSubwindowMode | GCGraphicsExposures, &values);
        XCopyArea(d, s->root, frozen, s->gc, 0, 0, w, h, 0, 0);
        XCopyArea(d, frozen, s->canvas, s->gc, 0, 0, w, h, 0, 0);
        XSetSubwindowMode(d, s->gc, ClipByChildren);

        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixmap = frozen; // what the server shows until we draw
        a.event_mask = ExposureMask;
        a.colormap = DefaultColormap(d, s->screen);
        s->window = XCreateWindow(d, s->root, 0, 0, w, h, 0, int(depth), InputOutput,
                                  DefaultVisual(d, s->screen),
                                  CWOverrideRedirect | CWBackPixmap | CWEventMask | CWColormap, &a);
        XStoreName(d, s->window, "Glimmet selection");
        XClassHint hint{const_cast<char*>("glimsnap"), const_cast<char*>("Glimmet")};
        XSetClassHint(d, s->window, &hint);
        XMapRaised(d, s->window);
        s->font = XQueryFont(d, XGContextFromGC(s->gc));
        if (trap.Sync()) return nullptr;
    }
    const unsigned pointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (!s->Retry([&] {
            return XGrabPointer(d, s->window, False, pointerEvents, GrabModeAsync, GrabModeAsync,
                                None, None, CurrentTime);
        }))
        return nullptr;
    if (!s->Retry([&] {
            return XGrabKeyboard(d, s->window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        }))
        return nullptr;
    XSync(d, False);
    return std::unique_ptr<ScreenLock>(new ScreenLock(std::move(s)));
}

int ScreenLock::Fd() const {
    return state_->x->Fd();
}

void ScreenLock::Drain(const std::function<void(const InputEvent&)>& pointer,
                       const std::function<void(std::uint16_t virtualKey, bool down)>& key) {
    State& s = *state_;
    Display* d = s.display;
    // On a screen 1080 high, X's row 0 becomes 1079 and row 1079 becomes 0.
    const auto at = [&s](int x, int y) { return Point{x, s.height - 1 - y}; };
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        InputEvent in;
        switch (e.type) {
        case Expose:
            // The last Pen may have left Xor set, which would mix the canvas into the window
            // instead of replacing it.
            XSetFunction(d, s.gc, GXcopy);
            XCopyArea(d, s.canvas, s.window, s.gc, e.xexpose.x, e.xexpose.y,
                      unsigned(e.xexpose.width), unsigned(e.xexpose.height), e.xexpose.x,
                      e.xexpose.y);
            break;
        case MotionNotify:
            in.kind = InputKind::PointerMove;
            in.position = at(e.xmotion.x_root, e.xmotion.y_root);
            pointer(in);
            break;
        case ButtonPress:
        case ButtonRelease: {
            // Left is button 1 and right button 2; the middle one is 3.
            const unsigned b = e.xbutton.button;
            // Wheel steps come as buttons 4 and up; they give 0 and are dropped without touching
            // the remembered press.
            in.button = b == Button1 ? 1 : b == Button3 ? 2 : b == Button2 ? 3 : 0;
            if (in.button == 0) break;
            in.position = at(e.xbutton.x_root, e.xbutton.y_root);
            if (e.type == ButtonRelease) {
                in.kind = InputKind::ButtonUp;
            } else {
                // Quick presses at 0, 200, 350 and 500 ms give down, double, down, double. The
                // distance is checked on each axis by itself.
                const bool twice = !s.lastWasDouble && b == s.lastButton &&
                                   e.xbutton.time - s.lastTime <= kDoubleClickTime &&
                                   std::abs(e.xbutton.x_root - s.lastX) <= kDoubleClickDistance &&
                                   std::abs(e.xbutton.y_root - s.lastY) <= kDoubleClickDistance;
                in.kind = twice ? InputKind::ButtonDouble : InputKind::ButtonDown;
                s.lastWasDouble = twice;
                s.lastButton = b;
                s.lastTime = e.xbutton.time;
                s.lastX = e.xbutton.x_root;
                s.lastY = e.xbutton.y_root;
            }
            pointer(in);
            break;
        }
        case KeyPress:
        case KeyRelease:
            // Group 0, level 0 is the unshifted symbol, so a key has the same code whether or not
            // Shift is held, on press and on release.
            if (const std::uint16_t vk = VirtualKeyOfKeysym(
                    std::uint32_t(XkbKeycodeToKeysym(d, KeyCode(e.xkey.keycode), 0, 0)));
                vk != kVkNone)
                key(vk, e.type == KeyPress);
            break;
        case MappingNotify:
            // Xlib caches the keyboard map and would go on translating by the old layout.
            XRefreshKeyboardMapping(&e.xmapping);
            break;
        default:
            break;
        }
    }
    XFlush(d);
}

void ScreenLock::Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix) {
    State& s = *state_;
    std::vector<XRectangle> xr = s.OnScreen(rects);
    if (xr.empty()) return;
    s.Pen(colour, mix);
    XFillRectangles(s.display, s.canvas, s.gc, xr.data(), int(xr.size()));
}

void ScreenLock::Text(Point at, const std::string& text, Rgb colour, Mix mix) {
    State& s = *state_;
    const int x = at.x, y = s.height - 1 - at.y;
    // Positions travel as 16-bit values.
    if (text.empty() || x < -32768 || x > 32767 || y < -32768 || y > 32767) return;
    s.Pen(colour, mix);
    XDrawString(s.display, s.canvas, s.gc, x, y, text.data(), int(text.size()));
}

Rect ScreenLock::TextBox(Point at, const std::string& text) {
    const State& s = *state_;
    if (!s.font) return {at.x, at.y, at.x, at.y};
    // Every glyph of the font fits its largest bounds; the width is the text's own.
    const XCharStruct& m = s.font->max_bounds;
    const int wide = XTextWidth(s.font, text.data(), int(text.size()));
    const int left = std::min(0, int(s.font->min_bounds.lbearing));
    const int right = std::max(wide, wide - m.width + m.rbearing);
    // X's baseline row is the program's `at.y`; ascent lies above it, descent on and below.
    return {at.x + left, at.y - std::max<int>(m.descent, 1) + 1, at.x + right, at.y + m.ascent + 1};
}

void ScreenLock::Restore(const std::vector<Rect>& rects) {
    State& s = *state_;
    s.CopyAreas(s.frozen, s.canvas, s.OnScreen(rects));
}

void ScreenLock::Show(const std::vector<Rect>& rects) {
    State& s = *state_;
    s.CopyAreas(s.canvas, s.window, s.OnScreen(rects));
    XFlush(s.display);
}

} // namespace host::x11
