#include "host/wayland/overlay_lock.h"

#include "host/desktop.h"
#include "host/wayland/connection.h"
#include "host/wayland/shm_buffer.h"

#include "wlr-layer-shell-unstable-v1-client.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace host::wayland {
namespace {

// A second press of the same button within this time (the compositor's
// milliseconds) and distance is the second click of a double click.
constexpr std::uint32_t kDoubleClickTime = 400;
// Applied to x and y separately: a press 4 pels off in both still counts, one 5 off in either does
// not.
constexpr int kDoubleClickDistance = 4;

// The read-out's font: digits and the comma, 5 by 7 pels in a cell 6 wide,
// the comma reaching 2 below the baseline.
struct Glyph {
    char c;
    // Each row must end in its null, which is what stops TextPels' column loop.
    const char* rows[9]; // top row first; the last two lie below the baseline
};
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", ".....", "....."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", ".....", "....."}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###.", ".....", "....."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", ".....", "....."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###.", ".....", "....."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", ".....", "....."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", ".....", "....."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", ".....", "....."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", ".....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".....", ".##..", ".##..", "..#..", ".#..."}},
};
constexpr int kCellWidth = 6;
// Rows of a cell above its baseline row and below it.
constexpr int kAboveBaseline = 6;
constexpr int kBelowBaseline = 2;

// Where the pointer was last seen on an overlay: Wayland tells a client the
// pointer's place only while it is on one of its surfaces.
std::mutex gSeenMutex;
bool gSeen = false;
Point gSeenAt{};

// Called with false it also sets the place back to the origin, so nothing of an earlier lock's
// pointer remains.
void Seen(bool seen, Point at = {}) {
    std::lock_guard lock(gSeenMutex);
    gSeen = seen, gSeenAt = at;
}

// A part of a surface, in its buffer's pels (rows top first).
struct Area {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
};

// Where a buffer or a surface has more parts than this waiting, the whole of
// it is taken instead: cheaper than many small copies.
constexpr std::size_t kMaxAreas = 64;

// A buffer the compositor may still be reading: not drawn into until it lets
// go of it, and then only where the picture changed since it was last filled.
struct Surface;
struct Frame {
    ShmBuffer shm;
    bool busy = false;
    Surface* owner = nullptr;
    bool whole = true;       // all of it is older than the picture
    std::vector<Area> stale; // else these parts are
};

// Surfaces rarely wait for more than one frame; where the compositor holds
// this many, the picture waits for one to come back.
constexpr std::size_t kMaxFrames = 6;

struct Surface {
    Output output;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    std::vector<std::unique_ptr<Frame>> frames;
    std::vector<Area> damage; // changed since the last commit
    bool wholeDamage = false;
    // Untyped because State is a nested type defined only further down; Released casts it back.
    void* state = nullptr; // the lock's, which shows it again then
    std::int32_t width = 0, height = 0; // as configured
    bool configured = false, closed = false;
};

} // namespace

struct OverlayLock::State {
    std::unique_ptr<Connection> wl;
    std::vector<std::unique_ptr<Surface>> surfaces;
    std::vector<std::uint32_t> canvas; // 0x00RRGGBB, the layout's rows top first
    std::vector<std::uint32_t> frozen; // the screen as the lock found it, alike
    // The layout's size and origin. An output's place on the canvas is its own place less the
    // origin: with x0 at -1920, an output at x 0 begins in canvas column 1920.
    std::int32_t width = 0, height = 0, x0 = 0, y0 = 0;

    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keys = nullptr;
    // Points into surfaces; null while the pointer is elsewhere, and then motion and buttons are
    // ignored.
    const Surface* under = nullptr; // the surface the pointer is on
    double px = 0, py = 0;          // its place on that surface
    // The last press, for double clicks.
    std::uint32_t lastButton = 0, lastTime = 0;
    Point lastAt{};
    bool lastWasDouble = false;
    bool pressedEver = false;

    // Where Drain's events go while it runs.
    const std::function<void(const InputEvent&)>* toPointer = nullptr;
    // Both pointers are set only inside Drain, whose arguments they refer to. Input dispatched at
    // other times, as in Take's roundtrips, is not reported.
    const std::function<void(std::uint32_t, bool)>* toKey = nullptr;

    // Also runs when Take gives up halfway, so each member may still be null or the list empty.
    ~State() {
        Seen(false);
        if (!wl) return;
        // The seat may still change while the overlay goes.
        wl->seatChanged = nullptr;
        // The input objects go before the surfaces, so the roundtrip below brings no pointer or
        // key event into a half-dismantled state.
        if (pointer) wl_pointer_destroy(pointer);
        if (keyboard) wl_keyboard_destroy(keyboard);
        pointer = nullptr, keyboard = nullptr;
        for (auto& s : surfaces) {
            // The layer object is a role of the wl_surface and has to be destroyed before it.
            if (s->layer) zwlr_layer_surface_v1_destroy(s->layer);
            if (s->surface) wl_surface_destroy(s->surface);
        }
        surfaces.clear();
        // The screen shows the windows again before the lock is gone.
        wl->Roundtrip();
        if (keys) xkb_state_unref(keys);
        if (keymap) xkb_keymap_unref(keymap);
        if (xkb) xkb_context_unref(xkb);
    }

    // The pointer's place on the whole screen, y upward, also recorded for OverlayPointerPos. The
    // surface under the pointer must not be null. With a height of 1080, canvas row 0 becomes y
    // 1079 and row 1079 becomes y 0.
    Point Here() const {
        const std::int32_t x = under->output.x - x0 + std::int32_t(px);
        const std::int32_t y = under->output.y - y0 + std::int32_t(py);
        const Point at{x, height - 1 - y};
        Seen(true, at);
        return at;
    }

    void Report(const InputEvent& e) {
        if (toPointer && *toPointer) (*toPointer)(e);
    }

    // A buffer of the surface that the compositor has let go of; null when
    // it holds them all. Never waits: events read meanwhile would miss Drain.
    Frame* FreeFrame(Surface& s) {
        for (auto& f : s.frames)
            if (!f->busy) return f.get();
        // The caller takes null as "try again later", so nothing blocks here; a failed allocation
        // below ends the same way.
        if (s.frames.size() >= kMaxFrames) return nullptr;
        auto f = std::make_unique<Frame>();
        if (!f->shm.Make(wl->shm(), WL_SHM_FORMAT_XRGB8888, s.width, s.height, s.width * 4))
            return nullptr;
        f->owner = &s;
        wl_buffer_add_listener(f->shm.buffer(), &kReleased, f.get());
        s.frames.push_back(std::move(f));
        return s.frames.back().get();
    }

    // Copies the canvas into the buffer within the part of the surface.
    void CopyArea(const Surface& s, Frame& f, const Area& a) {
        const std::int32_t ox = s.output.x - x0, oy = s.output.y - y0;
        for (std::int32_t y = a.y; y < a.y + a.h; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(f.shm.pels() + std::size_t(y) * f.shm.stride());
            std::memcpy(row + a.x,
                        canvas.data() + std::size_t(oy + y) * std::size_t(width) + (ox + a.x),
                        std::size_t(a.w) * 4);
        }
    }

    // Fills the whole buffer: the canvas where the surface shows it, black
    // where it does not reach.
    void CopyWhole(const Surface& s, Frame& f) {
        const std::int32_t ox = s.output.x - x0, oy = s.output.y - y0;
        const std::int32_t l = std::clamp(-ox, 0, s.width);
        const std::int32_t r = std::clamp(width - ox, l, s.width);
        for (std::int32_t y = 0; y < s.height; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(f.shm.pels() + std::size_t(y) * f.shm.stride());
            const std::int32_t cy = oy + y;
            if (cy < 0 || cy >= height) {
                std::fill(row, row + s.width, 0u);
                continue;
            }
            std::fill(row, row + l, 0u);
            std::memcpy(row + l, canvas.data() + std::size_t(cy) * std::size_t(width) + (ox + l),
                        std::size_t(r - l) * 4);
            std::fill(row + r, row + s.width, 0u);
        }
    }

    // Commits what changed on the surface, in a buffer that the compositor
    // has let go of; where it holds them all, once one comes back.
    void Commit(Surface& s) {
        if (s.damage.empty() && !s.wholeDamage) return;
        Frame* f = FreeFrame(s);
        if (!f) return;
        if (f->whole) {
            CopyWhole(s, *f);
        } else {
            for (const Area& a : f->stale)
                CopyArea(s, *f, a);
        }
        f->whole = false;
        f->stale.clear();
        f->busy = true;
        wl_surface_attach(s.surface, f->shm.buffer(), 0, 0);
        if (s.wholeDamage) {
            wl_surface_damage_buffer(s.surface, 0, 0, s.width, s.height);
        } else {
            for (const Area& a : s.damage)
                wl_surface_damage_buffer(s.surface, a.x, a.y, a.w, a.h);
        }
        wl_surface_commit(s.surface);
        s.damage.clear();
        s.wholeDamage = false;
    }

    // The canvas changed within the rectangles (the program's coordinates):
    // each surface they cross shows it again.
    void Show(const std::vector<Rect>& rects) {
        for (auto& s : surfaces) {
            if (!s->configured || s->closed) continue;
            const std::int32_t ox = s->output.x - x0, oy = s->output.y - y0;
            // What of the surface shows the canvas.
            const std::int32_t sl = std::max(0, -ox), sr = std::min(s->width, width - ox);
            const std::int32_t st = std::max(0, -oy), sb = std::min(s->height, height - oy);
            bool changed = false;
            for (const Rect& r : rects) {
                const std::int32_t l = std::max(r.left - ox, sl), rt = std::min(r.right - ox, sr);
                const std::int32_t t = std::max(height - r.top - oy, st);
                const std::int32_t b = std::min(height - r.bottom - oy, sb);
                if (rt <= l || b <= t) continue;
                const Area a{l, t, rt - l, b - t};
                changed = true;
                if (!s->wholeDamage) s->damage.push_back(a);
                if (s->damage.size() > kMaxAreas) s->wholeDamage = true, s->damage.clear();
                for (auto& f : s->frames) {
                    if (f->whole) continue;
                    f->stale.push_back(a);
                    if (f->stale.size() > kMaxAreas) f->whole = true, f->stale.clear();
                }
            }
            if (changed) Commit(*s);
        }
        wl_display_flush(wl->display());
    }

    static void Released(void* data, wl_buffer*) {
        auto* f = static_cast<Frame*>(data);
        f->busy = false;
        Surface& s = *f->owner;
        if (s.damage.empty() && !s.wholeDamage) return;
        auto* self = static_cast<State*>(s.state);
        self->Commit(s);
        wl_display_flush(self->wl->display());
    }
    static constexpr wl_buffer_listener kReleased = {Released};

    // Brings the pointer and keyboard in line with what the seat offers now. Existing objects are
    // kept, so calling it again with the same capabilities does nothing.
    void SeatChanged() {
        const std::uint32_t caps = wl->seatCapabilities();
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
            pointer = wl_seat_get_pointer(wl->seat());
            wl_pointer_add_listener(pointer, &kPointer, this);
        } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer) {
            wl_pointer_destroy(pointer);
            pointer = nullptr;
            // No leave event can arrive through a destroyed pointer, so the surface is forgotten
            // here.
            under = nullptr;
        }
        if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
            keyboard = wl_seat_get_keyboard(wl->seat());
            wl_keyboard_add_listener(keyboard, &kKeyboard, this);
        } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && keyboard) {
            wl_keyboard_destroy(keyboard);
            keyboard = nullptr;
        }
    }

    static State* Of(void* data) { return static_cast<State*>(data); }

    // The size chosen by the compositor, which must be acknowledged before a buffer is committed
    // for it. The data is the Surface, unlike the pointer and keyboard listeners, which get the
    // State.
    static void Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                          std::uint32_t w, std::uint32_t h) {
        auto* s = static_cast<Surface*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        s->width = std::int32_t(w), s->height = std::int32_t(h);
        s->configured = true;
    }
    static void Closed(void* data, zwlr_layer_surface_v1*) { static_cast<Surface*>(data)->closed = true; }

    // Finds which overlay surface was entered and reports the place as a move, since no motion
    // event need follow. The position is recorded even when no Drain is running.
    static void Enter(void* data, wl_pointer* p, std::uint32_t serial, wl_surface* surface,
                      wl_fixed_t x, wl_fixed_t y) {
        State* s = Of(data);
        // The pointer is not shown over the frozen screen.
        wl_pointer_set_cursor(p, serial, nullptr, 0, 0);
        s->under = nullptr;
        for (const auto& o : s->surfaces)
            if (o->surface == surface) s->under = o.get();
        s->px = wl_fixed_to_double(x), s->py = wl_fixed_to_double(y);
        if (!s->under) return;
        InputEvent e;
        e.kind = InputKind::PointerMove;
        e.position = s->Here();
        s->Report(e);
    }
    // The recorded place stays, so OverlayPointerPos goes on giving the last one seen.
    static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) { Of(data)->under = nullptr; }
    static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        State* s = Of(data);
        s->px = wl_fixed_to_double(x), s->py = wl_fixed_to_double(y);
        if (!s->under) return;
        InputEvent e;
        e.kind = InputKind::PointerMove;
        e.position = s->Here();
        s->Report(e);
    }
    static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t time,
                       std::uint32_t button, std::uint32_t state) {
        State* s = Of(data);
        if (!s->under) return;
        InputEvent e;
        // Left is button 1 and right button 2; the middle one is 3.
        e.button = button == BTN_LEFT ? 1 : button == BTN_RIGHT ? 2 : button == BTN_MIDDLE ? 3 : 0;
        if (e.button == 0) return;
        e.position = s->Here();
        if (state == WL_POINTER_BUTTON_STATE_RELEASED) {
            e.kind = InputKind::ButtonUp;
        } else {
            // The time difference is unsigned and survives the clock's wrap: from 0xFFFFFF00 to
            // 0x40 is 320 ms, still in time. A double press cannot begin another, so three quick
            // presses give down, double, down.
            const bool twice = s->pressedEver && !s->lastWasDouble && button == s->lastButton &&
                               time - s->lastTime <= kDoubleClickTime &&
                               std::abs(e.position.x - s->lastAt.x) <= kDoubleClickDistance &&
                               std::abs(e.position.y - s->lastAt.y) <= kDoubleClickDistance;
            e.kind = twice ? InputKind::ButtonDouble : InputKind::ButtonDown;
            s->lastWasDouble = twice;
            s->lastButton = button, s->lastTime = time, s->lastAt = e.position;
            s->pressedEver = true;
        }
        s->Report(e);
    }
    // Scrolling means nothing to the overlay, but libwayland aborts the client when an event finds
    // a null listener slot, hence these empty handlers.
    static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void PointerFrame(void*, wl_pointer*) {}
    static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    // Compiles the compositor's keymap, which Key needs before it can report anything. A keymap
    // that fails to compile leaves the previous one in use.
    static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                       std::uint32_t size) {
        State* s = Of(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                if (!s->xkb) s->xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
                // The size counts the text's terminating null, which xkbcommon is not to be given.
                xkb_keymap* keymap = s->xkb ? xkb_keymap_new_from_buffer(
                                                  s->xkb, static_cast<const char*>(map), size - 1,
                                                  XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                                            : nullptr;
                munmap(map, size);
                if (keymap) {
                    if (s->keys) xkb_state_unref(s->keys);
                    if (s->keymap) xkb_keymap_unref(s->keymap);
                    s->keymap = keymap;
                    s->keys = xkb_state_new(keymap);
                }
            }
        }
        // The descriptor is the client's to close, whatever the format or outcome.
        close(fd);
    }
    static void KeyEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void KeyLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                    std::uint32_t state) {
        State* s = Of(data);
        if (!s->keys || !s->toKey || !*s->toKey) return;
        // The key's own symbol, whatever modifiers are down (as on X11).
        const xkb_keycode_t code = key + 8;
        // Wayland sends evdev codes and XKB's lie 8 higher: key 30 is looked up as 38. The active
        // layout still counts; level 0 is the unshifted symbol, so Shift with A reports a small a.
        const xkb_layout_index_t layout = xkb_state_key_get_layout(s->keys, code);
        const xkb_keysym_t* syms = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(s->keymap, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms);
        if (n > 0) (*s->toKey)(syms[0], state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
        State* s = Of(data);
        // The group goes in as the locked layout; it is what the layout lookup in Key depends on.
        if (s->keys) xkb_state_update_mask(s->keys, depressed, latched, locked, 0, 0, group);
    }
    static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

    static constexpr zwlr_layer_surface_v1_listener kLayer = {Configure, Closed};
    // The entries are matched by position, so they must keep the order of the protocol's events.
    static constexpr wl_pointer_listener kPointer = {Enter,      Leave,    Motion,       Button,
                                                     Axis,       PointerFrame, AxisSource,   AxisStop,
                                                     AxisDiscrete, AxisValue120};
    static constexpr wl_keyboard_listener kKeyboard = {Keymap, KeyEnter,  KeyLeave,
                                                       Key,    Modifiers, RepeatInfo};
};

OverlayLock::OverlayLock(std::unique_ptr<State> state) : state_(std::move(state)) {}
OverlayLock::~OverlayLock() = default;

std::unique_ptr<OverlayLock> OverlayLock::Take() {
    // Without a layer shell no screen copy is made for nothing: through the
    // portal each one is a screenshot the user may see taken.
    auto s = std::make_unique<State>();
    s->wl = Connection::Open();
    if (!s->wl || !s->wl->layerShell() || !s->wl->compositor() || !s->wl->shm()) return nullptr;
    // The screen as it is now, before the overlay covers it.
    std::unique_ptr<ScreenBuffer> screen = OpenScreenBuffer();
    // No pointer in it: the overlay's own pointer is the one to see.
    if (!screen || !screen->Fill(CopyWish{})) return nullptr;
    const ScreenPicture picture = screen->Picture();
    if (picture.bitsPerPel != 32 || !picture.bottom) return nullptr;
    Connection& wl = *s->wl;
    wl.Layout(&s->x0, &s->y0, &s->width, &s->height);
    if (s->width != picture.width || s->height != picture.height) return nullptr;
    s->canvas.resize(std::size_t(s->width) * std::size_t(s->height));
    // Red and blue where the frame has them, as 0x00RRGGBB.
    const bool redLow = picture.redMask == 0xFF;
    for (std::int32_t y = 0; y < s->height; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(
            picture.bottom + picture.stride * std::ptrdiff_t(s->height - 1 - y));
        std::uint32_t* to = s->canvas.data() + std::size_t(y) * std::size_t(s->width);
        for (std::int32_t x = 0; x < s->width; ++x) {
            const std::uint32_t p = from[x];
            to[x] = redLow ? (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF) : p & 0xFFFFFF;
        }
    }
    screen.reset();
    s->frozen = s->canvas;

    for (const auto& o : wl.outputs()) {
        if (o->width <= 0 || o->height <= 0) continue;
        auto surface = std::make_unique<Surface>();
        surface->output = *o;
        surface->state = s.get();
        surface->surface = wl_compositor_create_surface(wl.compositor());
        surface->layer = zwlr_layer_shell_v1_get_layer_surface(
            wl.layerShell(), surface->surface, o->output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
            "glimmet-selection");
        zwlr_layer_surface_v1_add_listener(surface->layer, &State::kLayer, surface.get());
        zwlr_layer_surface_v1_set_anchor(surface->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(surface->layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            surface->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        wl_surface_commit(surface->surface);
        s->surfaces.push_back(std::move(surface));
    }
    if (s->surfaces.empty() || !wl.Roundtrip()) return nullptr;
    for (auto& surface : s->surfaces)
        if (!surface->configured || surface->closed || surface->width <= 0) return nullptr;
    for (auto& surface : s->surfaces)
        surface->wholeDamage = true;
    s->Show({{0, 0, s->width, s->height}});
    State* raw = s.get();
    wl.seatChanged = [raw] { raw->SeatChanged(); };
    raw->SeatChanged();
    if (!wl.Roundtrip()) return nullptr;
    return std::unique_ptr<OverlayLock>(new OverlayLock(std::move(s)));
}

int OverlayLock::Fd() const {
    return state_->wl->Fd();
}

// Reads what has arrived and hands it to the two functions, which are used only until the call
// returns.
void OverlayLock::Drain(const std::function<void(const InputEvent&)>& pointer,
                        const std::function<void(std::uint32_t keysym, bool down)>& key) {
    State& s = *state_;
    s.toPointer = &pointer;
    s.toKey = &key;
    wl_display* d = s.wl->display();
    // Reading may be prepared only with an empty queue, so events already queued are dispatched
    // first, and they reach the caller's functions as well.
    while (wl_display_prepare_read(d) != 0)
        wl_display_dispatch_pending(d);
    // Called when the socket is readable: this does not wait.
    if (wl_display_read_events(d) == 0) wl_display_dispatch_pending(d);
    // Sends what the handlers asked for, such as hiding the pointer on entry.
    wl_display_flush(d);
    s.toPointer = nullptr;
    s.toKey = nullptr;
}

// Each rectangle that lies on the screen, as the canvas's columns l..r - 1
// and rows t..b - 1.
template <class Span>
void EachSpan(std::int32_t width, std::int32_t height, const std::vector<Rect>& rects, Span span) {
    for (const Rect& r : rects) {
        const std::int32_t l = std::max(r.left, 0), b = std::max(r.bottom, 0);
        const std::int32_t rt = std::min(r.right, width), t = std::min(r.top, height);
        if (rt > l && t > b) span(l, rt, height - t, height - b);
    }
}

void OverlayLock::Layout(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                         std::int32_t* height) const {
    *x = state_->x0, *y = state_->y0, *width = state_->width, *height = state_->height;
}

void OverlayLock::Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix) {
    State& s = *state_;
    const std::uint32_t pen = colour & 0xFFFFFF;
    EachSpan(s.width, s.height, rects,
             [&](std::int32_t l, std::int32_t r, std::int32_t t, std::int32_t b) {
                 for (std::int32_t y = t; y < b; ++y) {
                     std::uint32_t* row = s.canvas.data() + std::size_t(y) * std::size_t(s.width);
                     for (std::int32_t x = l; x < r; ++x)
                         row[x] = mix == Mix::Xor ? row[x] ^ pen : pen;
                 }
             });
}

// The glyphs' pels never overlap, so under Xor a second identical call wipes the text out again.
void OverlayLock::Text(Point at, const std::string& text, Rgb colour, Mix mix) {
    Fill(TextPels(at, text), colour, mix);
}

Rect OverlayLock::TextBox(Point at, const std::string& text) {
    return {at.x, at.y - kBelowBaseline, at.x + std::int32_t(text.size()) * kCellWidth,
            at.y + kAboveBaseline + 1};
}

void OverlayLock::Restore(const std::vector<Rect>& rects) {
    State& s = *state_;
    EachSpan(s.width, s.height, rects,
             [&](std::int32_t l, std::int32_t r, std::int32_t t, std::int32_t b) {
                 for (std::int32_t y = t; y < b; ++y) {
                     const std::size_t row = std::size_t(y) * std::size_t(s.width);
                     std::copy(s.frozen.begin() + std::ptrdiff_t(row + std::size_t(l)),
                               s.frozen.begin() + std::ptrdiff_t(row + std::size_t(r)),
                               s.canvas.begin() + std::ptrdiff_t(row + std::size_t(l)));
                 }
             });
}

void OverlayLock::Show(const std::vector<Rect>& rects) {
    state_->Show(rects);
}

// False, with out left untouched, when no overlay has seen the pointer.
bool OverlayPointerPos(Point* out) {
    std::lock_guard lock(gSeenMutex);
    if (gSeen) *out = gSeenAt;
    return gSeen;
}

std::vector<Rect> TextPels(Point at, const std::string& text) {
    std::vector<Rect> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = nullptr;
        for (const Glyph& candidate : kGlyphs)
            if (candidate.c == text[i]) g = &candidate;
        if (!g) continue; // a blank cell
        const std::int32_t left = at.x + std::int32_t(i) * kCellWidth;
        for (int row = 0; row < 9; ++row)
            for (int col = 0; g->rows[row][col]; ++col)
                if (g->rows[row][col] == '#') {
                    // Row 6 sits on the baseline; y grows upward.
                    const std::int32_t y = at.y + kAboveBaseline - row;
                    out.push_back(Rect{left + col, y, left + col + 1, y + 1});
                }
    }
    return out;
}

} // namespace host::wayland
