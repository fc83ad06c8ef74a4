// A root background of varied pel values (every value differs from its
// neighbours), so that a shifted, mirrored or mis-masked picture shows.
// Include after the test framework: Xlib's macros would break its templates.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>

namespace x11test {

inline void PaintRoot(Display* d, int depth, int width, int height) {
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const Pixmap pixmap =
        XCreatePixmap(d, root, unsigned(width), unsigned(height), unsigned(depth));
    XImage* image = XCreateImage(d, DefaultVisual(d, screen), unsigned(depth), ZPixmap, 0, nullptr,
                                 unsigned(width), unsigned(height), 32, 0);
    image->data =
        static_cast<char*>(std::calloc(std::size_t(image->bytes_per_line), unsigned(height)));
    const unsigned long top = depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            XPutPixel(image, x, y, (seed >> 8) & top);
        }
    const GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    XFreeGC(d, gc);
    XDestroyImage(image);
    XFreePixmap(d, pixmap);
    XSync(d, False);
}

} // namespace x11test
