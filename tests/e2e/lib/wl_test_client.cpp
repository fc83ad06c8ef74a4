// A Wayland client for the end-to-end scripts:
//   wl-test-client window <width> <height> <app id>
//       a window showing a still pattern until it is ended;
//   wl-test-client pointer <layout width> <layout height> <step...>
//       drives a virtual pointer: "move X Y" (layout pels), "down B" and
//       "up B" (1 left, 2 right), "click B", "wait MS".
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-shell-client.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// These stay null until Global binds them, so a null one means the compositor did not announce
// that interface; ShowWindow and DrivePointer test the ones they cannot work without.
wl_compositor* gCompositor = nullptr;
wl_shm* gShm = nullptr;
wl_seat* gSeat = nullptr;
xdg_wm_base* gWm = nullptr;
zwlr_virtual_pointer_manager_v1* gPointers = nullptr;

// Runs once for each announced global, during the first roundtrip in main. The versions bound here
// limit which events the compositor may send later.
void Global(void*, wl_registry* r, std::uint32_t name, const char* iface, std::uint32_t) {
    if (!std::strcmp(iface, wl_compositor_interface.name))
        gCompositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
    else if (!std::strcmp(iface, wl_shm_interface.name))
        gShm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    else if (!std::strcmp(iface, wl_seat_interface.name))
        gSeat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    else if (!std::strcmp(iface, xdg_wm_base_interface.name))
        gWm = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
    else if (!std::strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name))
        gPointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

// A client that leaves pings unanswered may be treated as hung, so the serial goes straight back.
void Ping(void*, xdg_wm_base* wm, std::uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener kWm = {Ping};

struct Window {
    wl_surface* surface = nullptr;
    int width = 0, height = 0;
    // Set by the first configure. xdg-shell forbids attaching a buffer before that, so ShowWindow
    // waits for it.
    bool configured = false;
};

// The acknowledgement has to precede the commit that answers this configure, which is why it is
// sent here and not after drawing.
void SurfaceConfigure(void* data, xdg_surface* s, std::uint32_t serial) {
    xdg_surface_ack_configure(s, serial);
    static_cast<Window*>(data)->configured = true;
}
const xdg_surface_listener kSurface = {SurfaceConfigure};
void TopConfigure(void* data, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array*) {
    auto* win = static_cast<Window*>(data);
    // A zero width or height leaves the size to the client, so the size already held stays.
    if (w > 0 && h > 0) win->width = w, win->height = h;
}
// Ends the process from inside the dispatch loop, with status 0.
void TopClose(void*, xdg_toplevel*) { std::exit(0); }
// This event and the next belong to later xdg-shell versions than the version 1 bound in Global;
// the handlers only fill the listener's slots.
void TopBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void TopCaps(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kTop = {TopConfigure, TopClose, TopBounds, TopCaps};

// Draws into an anonymous memory file that the compositor maps too, four bytes to a pel. Returns
// null when the file cannot be made or sized.
wl_buffer* Pattern(int w, int h) {
    const int stride = w * 4;
    const std::size_t bytes = std::size_t(stride) * h;
    const int fd = memfd_create("pattern", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) return nullptr;
    auto* p = static_cast<std::uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    // Red, green and blue each wrap at 256: the pel at x 10, y 2 gets red 52, green 6 and blue 8,
    // so 0x340608.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[y * w + x] = std::uint32_t((x * 5 + y) & 0xFF) << 16 | std::uint32_t((y * 3) & 0xFF) << 8 |
                           std::uint32_t((x ^ y) & 0xFF);
    wl_shm_pool* pool = wl_shm_create_pool(gShm, fd, int(bytes));
    wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the compositor has its own descriptor, so both
    // can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return b;
}

int ShowWindow(wl_display* d, int w, int h, const char* appId) {
    if (!gCompositor || !gShm || !gWm) return std::fprintf(stderr, "no xdg-shell\n"), 1;
    xdg_wm_base_add_listener(gWm, &kWm, nullptr);
    Window win;
    win.width = w, win.height = h;
    win.surface = wl_compositor_create_surface(gCompositor);
    xdg_surface* xs = xdg_wm_base_get_xdg_surface(gWm, win.surface);
    xdg_surface_add_listener(xs, &kSurface, &win);
    xdg_toplevel* top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(top, &kTop, &win);
    xdg_toplevel_set_app_id(top, appId);
    xdg_toplevel_set_title(top, appId);
    // A fixed size: sway floats it.
    xdg_toplevel_set_min_size(top, w, h);
    xdg_toplevel_set_max_size(top, w, h);
    // This first commit carries no buffer; it asks the compositor for the initial configure.
    wl_surface_commit(win.surface);
    while (!win.configured)
        if (wl_display_dispatch(d) < 0) return 1;
    wl_surface_attach(win.surface, Pattern(w, h), 0, 0);
    wl_surface_damage(win.surface, 0, 0, w, h);
    wl_surface_commit(win.surface);
    std::printf("shown\n");
    // Output to a pipe is held back until flushed, and a waiting script would not see the line.
    std::fflush(stdout);
    // Dispatching sends the queued commit and keeps answering pings; it ends when the connection
    // fails.
    while (wl_display_dispatch(d) >= 0) {
    }
    return 0;
}

// Milliseconds cut to 32 bits, so the value wraps after about 49 days; only differences between
// events mean anything.
std::uint32_t Now() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Steps start at argv[4], and each one moves i past its own operands. An unknown step, or one
// short of operands, ends with 2 after the earlier steps have already taken effect.
int DrivePointer(wl_display* d, int argc, char** argv) {
    if (!gPointers || argc < 4) return std::fprintf(stderr, "no virtual pointer\n"), 1;
    const auto extentX = std::uint32_t(std::atoi(argv[2])), extentY = std::uint32_t(std::atoi(argv[3]));
    zwlr_virtual_pointer_v1* p = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(gPointers, gSeat);
    const auto button = [](const char* b) { return std::atoi(b) == 2 ? BTN_RIGHT : BTN_LEFT; };
    for (int i = 4; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "move" && i + 2 < argc) {
            // The position is a fraction of the extent: 960 540 in a 1920 by 1080 layout is the
            // middle.
            zwlr_virtual_pointer_v1_motion_absolute(p, Now(), std::uint32_t(std::atoi(argv[i + 1])),
                                                    std::uint32_t(std::atoi(argv[i + 2])), extentX, extentY);
            i += 2;
        } else if ((step == "down" || step == "up" || step == "click") && i + 1 < argc) {
            const auto b = std::uint32_t(button(argv[++i]));
            // A click passes both conditions, down only this one and up only the next. The frame
            // between makes a click's press and release two separate events.
            if (step != "up")
                zwlr_virtual_pointer_v1_button(p, Now(), b, WL_POINTER_BUTTON_STATE_PRESSED);
            if (step == "click") zwlr_virtual_pointer_v1_frame(p);
            if (step != "down")
                zwlr_virtual_pointer_v1_button(p, Now(), b, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (step == "wait" && i + 1 < argc) {
            // Lets the compositor handle what was sent before the pause begins; with no new
            // pointer event there is no frame to close, hence the continue.
            wl_display_roundtrip(d);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[++i])));
            continue;
        } else {
            return std::fprintf(stderr, "unknown step %s\n", step.c_str()), 2;
        }
        // The frame closes the group of events, and the roundtrip makes the steps take effect one
        // at a time.
        zwlr_virtual_pointer_v1_frame(p);
        wl_display_roundtrip(d);
    }
    zwlr_virtual_pointer_v1_destroy(p);
    wl_display_roundtrip(d);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    wl_display* d = wl_display_connect(nullptr);
    if (!d || argc < 2) return std::fprintf(stderr, "no Wayland display\n"), 1;
    wl_registry_add_listener(wl_display_get_registry(d), &kRegistry, nullptr);
    // The globals are announced in answer to this roundtrip, so the pointers are settled before a
    // mode is chosen.
    wl_display_roundtrip(d);
    const std::string mode = argv[1];
    if (mode == "window" && argc == 5) return ShowWindow(d, std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (mode == "pointer") return DrivePointer(d, argc, argv);
    std::fprintf(stderr, "usage: wl-test-client window W H APPID | pointer W H STEP...\n");
    return 2;
}
