#include "host/x11/desktop_x11.h"

#include "host/bitmap_store.h"
#include "host/x11/connection.h"
#include "host/x11/monitors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace host::x11 {
namespace {

// One connection shared by the services and the buffers they open; every
// request on it is made under its lock.
struct Shared {
    std::mutex mutex;
    std::unique_ptr<Connection> x;
    // The window manager's words, asked for together at their first use.
    Atom activeWindow = 0, frameExtents = 0, wmCheck = 0;
    void InternWindowManagerAtoms() {
        if (activeWindow) return;
        char* names[] = {const_cast<char*>("_NET_ACTIVE_WINDOW"),
                         const_cast<char*>("_NET_FRAME_EXTENTS"),
                         const_cast<char*>("_NET_SUPPORTING_WM_CHECK")};
        Atom atoms[3] = {};
        XInternAtoms(x->display(), names, 3, False, atoms);
        frameExtents = atoms[1];
        wmCheck = atoms[2];
        activeWindow = atoms[0];
    }
};

// The screen in one buffer of the root's size and format. With MIT-SHM the
// server writes straight into memory we share with it; otherwise each Fill
// takes a new image from the reply.
class RootBuffer final : public ScreenBuffer {
  public:
    explicit RootBuffer(std::shared_ptr<Shared> c) : c_(std::move(c)) {}

    ~RootBuffer() override {
        std::lock_guard lock(c_->mutex);
        if (attached_) {
            XShmDetach(c_->x->display(), &shm_);
            XSync(c_->x->display(), False);
        }
        if (image_) {
            // The pels are ours to free, not the image's, when they are shared.
            if (shm_.shmaddr) image_->data = nullptr;
            XDestroyImage(image_);
        }
        if (shm_.shmaddr) shmdt(shm_.shmaddr);
    }

    // Under the connection's lock: sets up shared memory where it really works.
    void TryShm() {
        Display* d = c_->x->display();
        if (!c_->x->HasShm()) return;
        Visual* visual = c_->x->ScreenVisual();
        const auto width = unsigned(c_->x->Width());
        const auto height = unsigned(c_->x->Height());
        image_ = XShmCreateImage(d, visual, unsigned(DefaultDepth(d, c_->x->Screen())), ZPixmap,
                                 nullptr, &shm_, width, height);
        if (!image_) return;
        shm_.shmid =
            shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * height, IPC_CREAT | 0600);
        if (shm_.shmid >= 0) {
            void* at = shmat(shm_.shmid, nullptr, 0);
            if (at != reinterpret_cast<void*>(-1)) {
                shm_.shmaddr = image_->data = static_cast<char*>(at);
                // The pages made and mapped in one call, not fault by fault
                // while the server writes and we read (where the kernel can).
                madvise(at, std::size_t(image_->bytes_per_line) * height, MADV_POPULATE_WRITE);
                shm_.readOnly = False;
                // A server on another machine (or one that cannot check our
                // rights) refuses the attach with an error, not a status.
                ErrorTrap trap(d);
                attached_ = XShmAttach(d, &shm_) && !trap.Sync();
            }
            // Gone from the system as soon as both sides have let go of it.
            shmctl(shm_.shmid, IPC_RMID, nullptr);
        }
        if (attached_) return;
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        if (shm_.shmaddr) shmdt(shm_.shmaddr);
        shm_ = XShmSegmentInfo{};
    }

    bool Fill(const CopyWish&) override {
        std::lock_guard lock(c_->mutex);
        Display* d = c_->x->display();
        // A root that has changed its size since the buffer was made fails
        // here with an error that must not end the program.
        ErrorTrap trap(d);
        if (attached_) {
            filled_ = XShmGetImage(d, c_->x->Root(), image_, 0, 0, AllPlanes) && !trap.Failed();
            return filled_;
        }
        if (image_) XDestroyImage(image_);
        image_ = XGetImage(d, c_->x->Root(), 0, 0, unsigned(c_->x->Width()),
                           unsigned(c_->x->Height()), AllPlanes, ZPixmap);
        if (image_ && trap.Failed()) {
            XDestroyImage(image_);
            image_ = nullptr;
        }
        filled_ = image_ != nullptr;
        return filled_;
    }

    ScreenPicture Picture() const override {
        ScreenPicture p;
        if (!filled_) return p;
        std::lock_guard lock(c_->mutex);
        p.bottom = reinterpret_cast<std::uint8_t*>(image_->data) +
                   std::ptrdiff_t(image_->height - 1) * image_->bytes_per_line;
        p.stride = -std::ptrdiff_t(image_->bytes_per_line);
        p.width = image_->width;
        p.height = image_->height;
        p.bitsPerPel = image_->bits_per_pixel;
        const Visual* visual = c_->x->ScreenVisual();
        if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
            p.redMask = std::uint32_t(visual->red_mask);
            p.greenMask = std::uint32_t(visual->green_mask);
            p.blueMask = std::uint32_t(visual->blue_mask);
        }
        p.msbFirst = image_->byte_order == MSBFirst;
        return p;
    }

  private:
    std::shared_ptr<Shared> c_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool attached_ = false;
    bool filled_ = false;
};

// The screen for a process that copies it once and ends: fresh shared memory
// of the whole screen's size costs more to make than the copy itself, so the
// server writes a few rows at a time into a small shared strip and we move
// them into memory of our own held in large pages. The server is grabbed
// meanwhile, so the strips show one moment of the screen.
class OneCopyBuffer final : public ScreenBuffer {
  public:
    explicit OneCopyBuffer(std::shared_ptr<Shared> c) : c_(std::move(c)) {}

    ~OneCopyBuffer() override {
        Hold(false);
        std::lock_guard lock(c_->mutex);
        // The process ends next: the detach goes with the connection's other
        // requests, not waited for (the segment is gone once both let go).
        if (attached_) XShmDetach(c_->x->display(), &shm_);
        if (strip_) {
            strip_->data = nullptr;
            XDestroyImage(strip_);
        }
        if (shm_.shmaddr) shmdt(shm_.shmaddr);
        if (map_) munmap(map_, mapBytes_);
    }

    // Under the connection's lock: false when shared memory does not work here.
    bool SetUp() {
        Display* d = c_->x->display();
        if (!c_->x->HasShm()) return false;
        width_ = c_->x->Width();
        height_ = c_->x->Height();
        strip_ =
            XShmCreateImage(d, c_->x->ScreenVisual(), unsigned(DefaultDepth(d, c_->x->Screen())),
                            ZPixmap, nullptr, &shm_, unsigned(width_), unsigned(kStripRows));
        if (!strip_) return false;
        stripLine_ = std::size_t(strip_->bytes_per_line);
        // Blue, green, red and a byte unused: kept as three bytes, a quarter
        // less memory to make and to read.
        const Visual* visual = c_->x->ScreenVisual();
        packed_ = strip_->bits_per_pixel == 32 && strip_->byte_order == LSBFirst &&
                  visual->c_class == TrueColor && visual->red_mask == 0xFF0000 &&
                  visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
        line_ = packed_ ? (std::size_t(width_) * 3 + 3) / 4 * 4 : stripLine_;
        shm_.shmid = shmget(IPC_PRIVATE, stripLine_ * kStripRows, IPC_CREAT | 0600);
        if (shm_.shmid < 0) return false;
        void* at = shmat(shm_.shmid, nullptr, 0);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        if (at == reinterpret_cast<void*>(-1)) return false;
        shm_.shmaddr = strip_->data = static_cast<char*>(at);
        shm_.readOnly = False;
        ErrorTrap trap(d);
        attached_ = XShmAttach(d, &shm_) && !trap.Sync();
        if (!attached_) return false;
        // Aligned to a large page, so that the kernel can back it with few.
        constexpr std::size_t kLarge = std::size_t(2) << 20;
        const std::size_t bytes = line_ * std::size_t(height_);
        mapBytes_ = bytes + kLarge;
        map_ = mmap(nullptr, mapBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map_ == MAP_FAILED) {
            map_ = nullptr;
            return false;
        }
        const auto at2 = (reinterpret_cast<std::uintptr_t>(map_) + kLarge - 1) & ~(kLarge - 1);
        pels_ = reinterpret_cast<std::uint8_t*>(at2);
        madvise(pels_, bytes, MADV_HUGEPAGE);
        return true;
    }

    bool Fill(const CopyWish& wish) override { return FillArea(Rect{0, 0, width_, height_}, wish); }

    // Only the area's pels of each strip, its lines laid out one after
    // another: a monitor or a window is copied, moved and given memory
    // without the rest of the screen.
    bool FillArea(const Rect& area, const CopyWish&) override {
        std::lock_guard lock(c_->mutex);
        Display* d = c_->x->display();
        std::int32_t left = std::clamp(area.left, 0, width_);
        std::int32_t right = std::clamp(area.right, left, width_);
        // X's rows run down from the top.
        const std::int32_t top = height_ - std::clamp(area.top, 0, height_);
        const std::int32_t bottom = std::max(top, height_ - std::clamp(area.bottom, 0, height_));
        // Pels of less than a byte start inside one: their lines go whole.
        if (!packed_ && strip_->bits_per_pixel % 8 != 0) left = 0, right = width_;
        const auto width = unsigned(right - left);
        const std::size_t pelBytes = packed_ ? 3 : std::size_t(strip_->bits_per_pixel) / 8;
        const std::size_t pad = std::size_t(strip_->bitmap_pad);
        // As the server lays out a strip of that width.
        const std::size_t fromLine =
            (width * std::size_t(strip_->bits_per_pixel) + pad - 1) / pad * pad / 8;
        // Ours: whole bytes, each line starting on four as a bitmap's do.
        area_ = Rect{left, height_ - bottom, right, height_ - top};
        areaLine_ = pelBytes ? (width * pelBytes + 3) / 4 * 4 : stripLine_;
        ErrorTrap trap(d);
        if (!held_) XGrabServer(d);
        bool ok = true;
        strip_->width = int(width);
        strip_->bytes_per_line = int(fromLine);
        // A narrower area takes more rows a strip, so fewer round trips.
        const auto rows = std::int32_t(std::max<std::size_t>(
            1, stripLine_ * std::size_t(kStripRows) / std::max<std::size_t>(fromLine, 1)));
        for (std::int32_t y = top; ok && width > 0 && y < bottom; y += rows) {
            strip_->height = std::min(rows, bottom - y);
            ok = XShmGetImage(d, c_->x->Root(), strip_, left, y, AllPlanes) != 0;
            for (std::int32_t i = 0; ok && i < strip_->height; ++i) {
                const auto* from =
                    reinterpret_cast<const std::uint8_t*>(strip_->data) + fromLine * std::size_t(i);
                std::uint8_t* to = pels_ + areaLine_ * std::size_t(y - top + i);
                if (packed_)
                    store::PackBgr(from, 4, std::int32_t(width), to);
                else
                    std::memcpy(to, from, std::min(fromLine, areaLine_));
            }
        }
        strip_->width = width_;
        strip_->bytes_per_line = int(stripLine_);
        if (!held_) XUngrabServer(d);
        filled_ = ok && width > 0 && bottom > top && !trap.Sync();
        return filled_;
    }

    // The screen held still across fills lets go after kMostHeld whatever
    // happens: a save that stalls on its disk between two bands must not
    // freeze the whole desktop with it. The bands after that may show a
    // later moment.
    bool Hold(bool on) override {
        if (!on) {
            {
                std::lock_guard lock(c_->mutex);
                LetGo();
            }
            released_.notify_all();
            if (watchdog_.joinable()) watchdog_.join();
            return true;
        }
        if (watchdog_.joinable()) Hold(false); // an earlier hold, its watchdog perhaps done
        std::lock_guard lock(c_->mutex);
        held_ = true;
        XGrabServer(c_->x->display());
        XFlush(c_->x->display());
        watchdog_ = std::thread([this] { LetGoLater(); });
        return true;
    }

    ScreenPicture Picture() const override {
        ScreenPicture p;
        if (!filled_) return p;
        std::lock_guard lock(c_->mutex);
        p.width = area_.right - area_.left;
        p.height = area_.top - area_.bottom;
        p.bottom = pels_ + std::ptrdiff_t(p.height - 1) * std::ptrdiff_t(areaLine_);
        p.stride = -std::ptrdiff_t(areaLine_);
        p.bitsPerPel = packed_ ? 24 : strip_->bits_per_pixel;
        const Visual* visual = c_->x->ScreenVisual();
        if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
            p.redMask = std::uint32_t(visual->red_mask);
            p.greenMask = std::uint32_t(visual->green_mask);
            p.blueMask = std::uint32_t(visual->blue_mask);
        }
        p.msbFirst = !packed_ && strip_->byte_order == MSBFirst;
        return p;
    }

  private:
    static constexpr std::int32_t kStripRows = 64;
    bool packed_ = false;
    std::size_t stripLine_ = 0;
    std::shared_ptr<Shared> c_;
    XImage* strip_ = nullptr;
    XShmSegmentInfo shm_{};
    bool attached_ = false;
    bool filled_ = false;
    bool held_ = false; // the server grabbed across fills
    static constexpr std::chrono::milliseconds kMostHeld{750};
    std::thread watchdog_;
    std::condition_variable released_;

    // Under the connection's lock.
    void LetGo() {
        if (!held_) return;
        held_ = false;
        XUngrabServer(c_->x->display());
        XFlush(c_->x->display());
    }
    void LetGoLater() {
        std::unique_lock lock(c_->mutex);
        if (!released_.wait_for(lock, kMostHeld, [this] { return !held_; })) LetGo();
    }
    std::int32_t width_ = 0, height_ = 0;
    std::size_t line_ = 0; // the longest line the memory is made for
    Rect area_;            // of the last fill, and its lines' length
    std::size_t areaLine_ = 0;
    void* map_ = nullptr;
    std::size_t mapBytes_ = 0;
    std::uint8_t* pels_ = nullptr;
};

// An X rectangle (top-left origin) in the program's coordinates.
Rect FromX(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t height) {
    return Rect{x, height - (y + h), x + w, height - y};
}

// One CARDINAL or WINDOW list property; empty when absent or of another form.
std::vector<unsigned long> Property(Display* d, Window w, Atom name, Atom type, long count) {
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, name, 0, count, False, type, &actualType, &format, &items, &after,
                           &data) == Success &&
        actualType == type && format == 32 && data) {
        // Format 32 comes as longs, whatever their size.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + items);
    }
    if (data) XFree(data);
    return out;
}

// The active client through the window manager's own record, framed.
bool ManagedFrame(const Shared& c, Window client, Rect* out) {
    Display* d = c.x->display();
    Window root = 0, child = 0;
    int x = 0, y = 0, rx = 0, ry = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, client, &root, &x, &y, &w, &h, &border, &depth)) return false;
    if (!XTranslateCoordinates(d, client, c.x->Root(), 0, 0, &rx, &ry, &child)) return false;
    std::vector<unsigned long> extents = Property(d, client, c.frameExtents, XA_CARDINAL, 4);
    if (extents.size() != 4) extents.assign(4, 0);
    const auto left = std::int32_t(extents[0]), right = std::int32_t(extents[1]),
               top = std::int32_t(extents[2]), bottom = std::int32_t(extents[3]);
    *out = FromX(rx - left, ry - top, std::int32_t(w) + left + right,
                 std::int32_t(h) + top + bottom, c.x->Height());
    return true;
}

// Without a window manager: the top-level window that holds the focus.
bool FocusFrame(const Shared& c, Rect* out) {
    Display* d = c.x->display();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == c.x->Root()) return false;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == c.x->Root() || parent == None) break;
        focus = parent;
    }
    // A window manager's own helper window (where focus goes when no client
    // has it) and unmapped windows are nobody's work.
    const std::vector<unsigned long> check = Property(d, c.x->Root(), c.wmCheck, XA_WINDOW, 1);
    if (!check.empty() && check[0] == focus) return false;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, focus, &a) || a.map_state != IsViewable) return false;
    const std::int32_t b2 = 2 * a.border_width;
    *out = FromX(a.x, a.y, a.width + b2, a.height + b2, c.x->Height());
    return true;
}

} // namespace

std::shared_ptr<const DesktopServices> OpenDesktopServices(ScreenCopies copies) {
    auto c = std::make_shared<Shared>();
    c->x = Connection::Open();
    if (!c->x) return nullptr;

    // A program that runs on sees the screen change (a RandR mode switch, a
    // monitor docked): each answer is of the screen as it is then. A process
    // that copies once has just opened its connection.
    const bool follow = copies == ScreenCopies::Many;
    const auto now = [c, follow] {
        if (follow) c->x->FollowScreen();
    };
    auto s = std::make_shared<DesktopServices>();
    s->screenSize = [c, now](std::int32_t* cx, std::int32_t* cy) {
        std::lock_guard lock(c->mutex);
        now();
        *cx = c->x->Width();
        *cy = c->x->Height();
        return true;
    };
    s->openScreenBuffer = [c, copies]() -> std::unique_ptr<ScreenBuffer> {
        if (copies == ScreenCopies::One) {
            auto once = std::make_unique<OneCopyBuffer>(c);
            std::lock_guard lock(c->mutex);
            if (once->SetUp()) return once;
        }
        auto buffer = std::make_unique<RootBuffer>(c);
        std::lock_guard lock(c->mutex);
        buffer->TryShm();
        return buffer;
    };
    s->pointerImage = [c](PointerImage* out) {
        std::lock_guard lock(c->mutex);
        if (c->x->FixesVersion() == 0) return false;
        XFixesCursorImage* image = XFixesGetCursorImage(c->x->display());
        if (!image) return false;
        out->width = image->width;
        out->height = image->height;
        out->hotX = image->xhot;
        out->hotY = image->height - 1 - image->yhot;
        out->argb.resize(std::size_t(image->width) * image->height);
        for (int y = 0; y < image->height; ++y) {
            const unsigned long* row =
                image->pixels + std::size_t(image->height - 1 - y) * image->width;
            std::uint32_t* to = out->argb.data() + std::size_t(y) * image->width;
            for (int x = 0; x < image->width; ++x)
                to[x] = std::uint32_t(row[x]);
        }
        XFree(image);
        return true;
    };
    s->pointerPos = [c, now](Point* out) {
        std::lock_guard lock(c->mutex);
        now();
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        // False: the pointer is on another screen of the display.
        if (!XQueryPointer(c->x->display(), c->x->Root(), &root, &child, &rx, &ry, &wx, &wy, &mask))
            return false;
        *out = Point{rx, c->x->Height() - 1 - ry};
        return true;
    };
    s->activeWindowFrame = [c, now](Rect* out) {
        std::lock_guard lock(c->mutex);
        now();
        c->InternWindowManagerAtoms();
        // The windows asked about may vanish between two requests.
        ErrorTrap trap(c->x->display());
        const std::vector<unsigned long> active =
            Property(c->x->display(), c->x->Root(), c->activeWindow, XA_WINDOW, 1);
        Rect frame;
        const bool found = !active.empty() && active[0] != None
                               ? ManagedFrame(*c, Window(active[0]), &frame)
                               : FocusFrame(*c, &frame);
        if (!found || trap.Failed()) return false;
        *out = frame;
        return true;
    };
    s->monitors = [c, now](std::vector<Monitor>* out) {
        std::lock_guard lock(c->mutex);
        now();
        return ReadMonitors(*c->x, out);
    };
    return s;
}

} // namespace host::x11
