#include "host/wayland/desktop_wayland.h"

#include "host/wayland/connection.h"
#include "host/wayland/output_layout.h"
#include "host/wayland/overlay_lock.h"
#include "host/wayland/portal.h"
#include "host/wayland/shm_buffer.h"
#include "host/wayland/sway_ipc.h"

#include "wlr-screencopy-unstable-v1-client.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace host::wayland {
namespace {

// One connection shared by the services and the buffers they open; every
// request on it is made under its lock.
struct Shared {
    std::mutex mutex;
    std::unique_ptr<Connection> wl;
    // What the portal's dialog made of the last screen copy.
    DesktopSelection choice = DesktopSelection::None;
    Rect chosen{};
};

// Frames come in these forms (little-endian words): blue, green, red first
// or red, green, blue first, the fourth byte unused or alpha.
bool Known(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
           format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}
bool RedFirst(std::uint32_t format) {
    return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

// One output's frame on its way: what the compositor offers, then the copy.
struct Capture {
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool offered = false; // an shm form was named
    bool described = false, ready = false, failed = false, inverted = false;
    std::uint32_t version = 0;
};

void FrameBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
                 std::uint32_t height, std::uint32_t stride) {
    auto* c = static_cast<Capture*>(data);
    c->format = format, c->width = width, c->height = height, c->stride = stride;
    c->offered = true;
    if (c->version < 3) c->described = true; // no buffer_done before version 3
}
void FrameFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<Capture*>(data)->inverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void FrameReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) {
    static_cast<Capture*>(data)->ready = true;
}
void FrameFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<Capture*>(data)->failed = true;
}
void FrameDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void FrameDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void FrameBufferDone(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<Capture*>(data)->described = true;
}

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    FrameBuffer, FrameFlags, FrameReady, FrameFailed, FrameDamage, FrameDmabuf, FrameBufferDone};

// A frame pel as 0x00RRGGBB.
std::uint32_t Pel(const std::uint8_t* p, bool redFirst) {
    return redFirst ? std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]
                    : std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Every output's frame, pasted into one picture of the layout in logical pels.
class OutputsBuffer final : public ScreenBuffer {
  public:
    explicit OutputsBuffer(std::shared_ptr<Shared> c) : c_(std::move(c)) {}

    bool Fill(const CopyWish& wish) override {
        std::lock_guard lock(c_->mutex);
        filled_ = Copy(wish.pointer) && Paste();
        return filled_;
    }

    ScreenPicture Picture() const override {
        ScreenPicture p;
        if (!filled_) return p;
        std::lock_guard lock(c_->mutex);
        p.width = width_, p.height = height_;
        p.bitsPerPel = 32;
        p.redMask = 0xFF0000, p.greenMask = 0xFF00, p.blueMask = 0xFF;
        if (direct_) {
            // The frame itself: one output, shown as it comes.
            const Capture& cap = captures_[0];
            auto* top = const_cast<std::uint8_t*>(buffers_[0].pels());
            const auto stride = std::ptrdiff_t(cap.stride);
            if (RedFirst(cap.format)) std::swap(p.redMask, p.blueMask);
            p.bottom = cap.inverted ? top : top + stride * (height_ - 1);
            p.stride = cap.inverted ? stride : -stride;
            return p;
        }
        auto* top = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(pels_.data()));
        p.bottom = top + std::ptrdiff_t(width_) * 4 * (height_ - 1);
        p.stride = -std::ptrdiff_t(width_) * 4;
        return p;
    }

  private:
    bool Dispatch(const std::function<bool()>& done) {
        wl_display* d = c_->wl->display();
        while (!done())
            if (wl_display_dispatch(d) < 0) return false;
        return true;
    }

    bool Copy(bool pointer) {
        Connection& wl = *c_->wl;
        // Outputs come and go: the layout as it is now.
        if (!wl.screencopy() || !wl.shm() || !wl.Roundtrip()) return false;
        outputs_.clear();
        for (const auto& o : wl.outputs())
            if (o->width > 0 && o->height > 0) outputs_.push_back(*o);
        if (outputs_.empty()) return false;
        captures_.assign(outputs_.size(), Capture{});
        buffers_.resize(outputs_.size());
        // Every output at once: each waits for its next frame.
        for (std::size_t i = 0; i < outputs_.size(); ++i) {
            Capture& cap = captures_[i];
            cap.version = wl.screencopyVersion();
            // The compositor draws the pointer, where it is asked to.
            cap.frame = zwlr_screencopy_manager_v1_capture_output(wl.screencopy(), pointer ? 1 : 0,
                                                                  outputs_[i].output);
            zwlr_screencopy_frame_v1_add_listener(cap.frame, &kFrameListener, &cap);
        }
        const auto all = [this](bool Capture::*flag) {
            return [this, flag] {
                return std::all_of(captures_.begin(), captures_.end(),
                                   [flag](const Capture& c) { return c.*flag || c.failed; });
            };
        };
        bool ok = Dispatch(all(&Capture::described));
        for (std::size_t i = 0; ok && i < captures_.size(); ++i) {
            Capture& cap = captures_[i];
            ok = !cap.failed && cap.offered && Known(cap.format);
            if (!ok) break;
            const auto w = std::int32_t(cap.width), h = std::int32_t(cap.height),
                       stride = std::int32_t(cap.stride);
            if (!buffers_[i].Fits(cap.format, w, h, stride))
                ok = buffers_[i].Make(wl.shm(), cap.format, w, h, stride);
            if (ok) zwlr_screencopy_frame_v1_copy(cap.frame, buffers_[i].buffer());
        }
        if (ok) ok = Dispatch(all(&Capture::ready));
        for (Capture& cap : captures_) {
            ok = ok && cap.ready && !cap.failed;
            zwlr_screencopy_frame_v1_destroy(cap.frame);
            cap.frame = nullptr;
        }
        return ok;
    }

    bool Paste() {
        std::int32_t x0 = 0, y0 = 0;
        c_->wl->Layout(&x0, &y0, &width_, &height_);
        if (width_ <= 0 || height_ <= 0) return false;
        const Output& first = outputs_[0];
        const Capture& cap = captures_[0];
        direct_ = outputs_.size() == 1 && first.transform == WL_OUTPUT_TRANSFORM_NORMAL &&
                  std::int32_t(cap.width) == width_ && std::int32_t(cap.height) == height_;
        if (direct_) return true;
        pels_.assign(std::size_t(width_) * std::size_t(height_), 0);
        for (std::size_t i = 0; i < outputs_.size(); ++i)
            PasteOne(outputs_[i], captures_[i], buffers_[i].pels(), outputs_[i].x - x0,
                     outputs_[i].y - y0);
        return true;
    }

    // One output at (left, top) of the picture, its frame turned as the
    // output shows it and brought to its logical size: each logical pel is
    // the mean of the frame pels it covers.
    void PasteOne(const Output& o, const Capture& cap, const std::uint8_t* frame,
                  std::int32_t left, std::int32_t top) {
        const auto bw = std::int32_t(cap.width), bh = std::int32_t(cap.height);
        const bool sideways = o.transform % 2 == 1;
        const std::int32_t dw = sideways ? bh : bw, dh = sideways ? bw : bh;
        const bool redFirst = RedFirst(cap.format);
        const auto at = [&](std::int32_t u, std::int32_t v) {
            std::int32_t x = 0, y = 0;
            FramePelAt(o.transform, bw, bh, u, v, &x, &y);
            if (cap.inverted) y = bh - 1 - y;
            return Pel(frame + std::size_t(y) * cap.stride + std::size_t(x) * 4, redFirst);
        };
        for (std::int32_t ly = 0; ly < o.height; ++ly) {
            const std::int32_t py = top + ly;
            if (py < 0 || py >= height_) continue;
            const std::int32_t v0 = std::int32_t(std::int64_t(ly) * dh / o.height);
            const std::int32_t v1 = std::max(v0 + 1, std::int32_t(std::int64_t(ly + 1) * dh / o.height));
            std::uint32_t* row = pels_.data() + std::size_t(py) * std::size_t(width_);
            for (std::int32_t lx = 0; lx < o.width; ++lx) {
                const std::int32_t px = left + lx;
                if (px < 0 || px >= width_) continue;
                const std::int32_t u0 = std::int32_t(std::int64_t(lx) * dw / o.width);
                const std::int32_t u1 =
                    std::max(u0 + 1, std::int32_t(std::int64_t(lx + 1) * dw / o.width));
                if (u1 - u0 == 1 && v1 - v0 == 1) {
                    row[px] = at(u0, v0);
                    continue;
                }
                std::uint32_t r = 0, g = 0, b = 0, n = 0;
                for (std::int32_t v = v0; v < std::min(v1, dh); ++v)
                    for (std::int32_t u = u0; u < std::min(u1, dw); ++u, ++n) {
                        const std::uint32_t pel = at(u, v);
                        r += pel >> 16 & 0xFF, g += pel >> 8 & 0xFF, b += pel & 0xFF;
                    }
                if (n) row[px] = (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
            }
        }
    }

    std::shared_ptr<Shared> c_;
    std::vector<Output> outputs_;
    std::vector<Capture> captures_;
    std::vector<ShmBuffer> buffers_;
    std::vector<std::uint32_t> pels_;
    std::int32_t width_ = 0, height_ = 0;
    bool direct_ = false;
    bool filled_ = false;
};

// The whole numbers of device pels per logical pel of the outputs that have
// one (the same in each direction), each once.
std::vector<std::int32_t> WholeScales(const Connection& wl) {
    std::vector<std::int32_t> scales;
    for (const auto& o : wl.outputs()) {
        if (o->width <= 0 || o->height <= 0) continue;
        const bool sideways = o->transform % 2 == 1;
        const std::int32_t dw = sideways ? o->modeHeight : o->modeWidth;
        const std::int32_t dh = sideways ? o->modeWidth : o->modeHeight;
        const std::int32_t ko = dw / o->width;
        if (ko < 1 || dw != ko * o->width || dh != ko * o->height) continue;
        if (std::find(scales.begin(), scales.end(), ko) == scales.end()) scales.push_back(ko);
    }
    return scales;
}

// The screen through the screenshot portal: each Fill asks it for the whole
// screen and reads the PNG it hands back, brought to the layout's logical
// size where the portal gives device pels of a scaled screen. Where its
// dialog is the selection and one follows, the Fill asks for what the user
// chooses there instead: the picture then holds that part alone.
class PortalBuffer final : public ScreenBuffer {
  public:
    PortalBuffer(std::shared_ptr<Shared> c, bool dialog) : c_(std::move(c)), dialog_(dialog) {}

    bool Fill(const CopyWish& wish) override {
        std::int32_t x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<std::int32_t> scales;
        {
            std::lock_guard lock(c_->mutex);
            c_->wl->Roundtrip();
            c_->wl->Layout(&x0, &y0, &w, &h);
            scales = WholeScales(*c_->wl);
            c_->choice = DesktopSelection::None;
        }
        filled_ = false;
        const bool choose = dialog_ && wish.selection;
        std::string uri, why;
        const PortalAnswer answer = PortalScreenshot(choose, &uri, &why);
        if (answer == PortalAnswer::Failed) return Told(why);
        if (w <= 0 || h <= 0) return false;
        Rect region{};
        RgbPicture png;
        if (answer == PortalAnswer::Cancelled) {
            // Nothing to save; the selection tells the cancel.
            png.width = w, png.height = h;
            png.pels.assign(std::size_t(w) * std::size_t(h), 0);
        } else if (!ReadPngFile(uri, wish.outputDir ? wish.outputDir : "", &png)) {
            return Told("the screenshot portal's picture cannot be read (" + uri + ")");
        } else if (choose) {
            png = PlaceChosenPart(png, w, h, scales, &region);
        } else {
            // Device pels of a scaled screen come as a whole multiple of the layout.
            const std::int32_t n = png.width / w;
            if (n < 1 || png.width != w * n || png.height != h * n)
                return Told("the screenshot portal's picture is " + std::to_string(png.width) +
                            "x" + std::to_string(png.height) + ", the screen " +
                            std::to_string(w) + "x" + std::to_string(h));
            if (n > 1) png = Shrunk(png, n);
            if (!wish.pointer && PortalDrawsPointer()) {
                static std::once_flag told;
                std::call_once(told, [] {
                    std::fprintf(stderr,
                                 "%s: this desktop's screenshot portal draws the pointer into "
                                 "every picture; it cannot be left out\n",
                                 program_invocation_short_name);
                });
            }
        }
        width_ = w, height_ = h;
        pels_ = std::move(png.pels);
        if (choose) {
            std::lock_guard lock(c_->mutex);
            c_->choice = answer == PortalAnswer::Cancelled ? DesktopSelection::Cancelled
                                                           : DesktopSelection::Chosen;
            c_->chosen = region;
        }
        filled_ = true;
        return true;
    }

    ScreenPicture Picture() const override {
        ScreenPicture p;
        if (!filled_) return p;
        p.width = width_, p.height = height_;
        p.bitsPerPel = 32;
        p.redMask = 0xFF0000, p.greenMask = 0xFF00, p.blueMask = 0xFF;
        auto* top = reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(pels_.data()));
        p.bottom = top + std::ptrdiff_t(width_) * 4 * (height_ - 1);
        p.stride = -std::ptrdiff_t(width_) * 4;
        return p;
    }

  private:
    static bool Told(const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
        return false;
    }

    std::shared_ptr<Shared> c_;
    const bool dialog_;
    std::vector<std::uint32_t> pels_;
    std::int32_t width_ = 0, height_ = 0;
    bool filled_ = false;
};

} // namespace

void FramePelAt(std::int32_t transform, std::int32_t width, std::int32_t height, std::int32_t u,
                std::int32_t v, std::int32_t* x, std::int32_t* y) {
    switch (transform) {
    case WL_OUTPUT_TRANSFORM_90: *x = v, *y = height - 1 - u; break;
    case WL_OUTPUT_TRANSFORM_180: *x = width - 1 - u, *y = height - 1 - v; break;
    case WL_OUTPUT_TRANSFORM_270: *x = width - 1 - v, *y = u; break;
    case WL_OUTPUT_TRANSFORM_FLIPPED: *x = width - 1 - u, *y = v; break;
    case WL_OUTPUT_TRANSFORM_FLIPPED_90: *x = v, *y = u; break;
    case WL_OUTPUT_TRANSFORM_FLIPPED_180: *x = u, *y = height - 1 - v; break;
    case WL_OUTPUT_TRANSFORM_FLIPPED_270: *x = width - 1 - v, *y = height - 1 - u; break;
    default: *x = u, *y = v; break;
    }
}

std::shared_ptr<const DesktopServices> OpenDesktopServices(std::string* why) {
    auto c = std::make_shared<Shared>();
    c->wl = Connection::Open();
    if (!c->wl) {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        *why = std::string("cannot open the Wayland display \"") + (display ? display : "") + "\"";
        return nullptr;
    }
    // Without wlr-screencopy (GNOME, KDE) the screenshot portal copies the
    // screen; GLIM_NO_SCREENCOPY=1 takes that road everywhere. There the
    // selection is our overlay where the compositor has the layer shell, else
    // the portal's own dialog.
    const bool portal = !c->wl->screencopy() || SwitchOn("GLIM_NO_SCREENCOPY");
    const bool dialog = portal && !c->wl->layerShell();
    if (portal && !PortalThere()) {
        *why = "the Wayland compositor offers no screen copy (wlr-screencopy) and the session "
               "has no screenshot portal";
        return nullptr;
    }
    auto s = std::make_shared<DesktopServices>();
    s->screenSize = [c](std::int32_t* cx, std::int32_t* cy) {
        std::lock_guard lock(c->mutex);
        c->wl->Roundtrip();
        std::int32_t x = 0, y = 0;
        c->wl->Layout(&x, &y, cx, cy);
        return *cx > 0 && *cy > 0;
    };
    s->openScreenBuffer = [c, portal, dialog]() -> std::unique_ptr<ScreenBuffer> {
        if (portal) return std::make_unique<PortalBuffer>(c, dialog);
        return std::make_unique<OutputsBuffer>(c);
    };
    if (dialog)
        s->selectionChosen = [c](Rect* region) {
            std::lock_guard lock(c->mutex);
            *region = c->chosen;
            return c->choice;
        };
    // The compositor draws the pointer into its frames; no client can read it.
    s->pointerImage = [](PointerImage*) { return false; };
    // Known only while the pointer is on a surface of ours.
    s->pointerPos = [](Point* out) { return OverlayPointerPos(out); };
    s->monitors = [c](std::vector<Monitor>* out) {
        std::lock_guard lock(c->mutex);
        c->wl->Roundtrip();
        *out = LayoutMonitors(c->wl->outputs());
        return !out->empty();
    };
    s->pointerMonitor = [](std::string* name) {
        // Said once: the grab goes on, the user learns why it is that monitor.
        static std::once_flag told;
        const bool focused = SwayIpcThere() && QuerySwayFocusedOutput(name);
        std::call_once(told, [focused] {
            std::fprintf(stderr,
                         "%s: this desktop does not tell where the pointer is; the %s is taken "
                         "as the pointer's monitor\n",
                         program_invocation_short_name,
                         focused ? "output with the focus" : "first output");
        });
        return focused;
    };
    s->activeWindowFrame = [c](Rect* out) {
        std::int32_t x0 = 0, y0 = 0, cx = 0, cy = 0;
        {
            std::lock_guard lock(c->mutex);
            c->wl->Layout(&x0, &y0, &cx, &cy);
        }
        if (SwayIpcThere()) {
            LayoutRect f;
            if (!QuerySwayFocusedFrame(&f)) return false;
            std::lock_guard lock(c->mutex);
            *out = FromLayout(c->wl->outputs(), f.x, f.y, f.width, f.height);
            return true;
        }
        // Wayland tells no client which window has the focus; only some
        // compositors say it in their own ways.
        static std::once_flag told;
        std::call_once(told, [] {
            std::fprintf(stderr, "%s: this desktop does not tell which window is active; "
                                 "the full screen is grabbed instead\n",
                         program_invocation_short_name);
        });
        *out = Rect{0, 0, cx, cy};
        return true;
    };
    return s;
}

} // namespace host::wayland
