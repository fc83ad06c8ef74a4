// The screen copied into a memory bitmap, and the pointer drawn into it.
#include "host/bitmap.h"
#include "host/bitmap_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace host {
namespace {

using store::MemoryBitmap;
using store::MemoryPs;

// A bitmap can hold its pels in the screen buffer when the picture is laid
// out as it would lay them out itself: four-byte blue, green, red pels for 24
// bits, or index bytes for 8 bits, with room for a packed line.
bool CanHoldInPlace(const MemoryBitmap& bm, const ScreenPicture& p) {
    if (p.width != bm.width || p.height != bm.height || !p.bottom) return false;
    if (std::size_t(p.stride < 0 ? -p.stride : p.stride) < bm.lineBytes) return false;
    if (bm.bitCount == 24)
        return (p.bitsPerPel == 32 || p.bitsPerPel == 24) && p.redMask == 0xFF0000 &&
               p.greenMask == 0xFF00 && p.blueMask == 0xFF && !p.msbFirst;
    return bm.bitCount == 8 && p.bitsPerPel == 8 && p.redMask == 0 && p.greenMask == 0 &&
           p.blueMask == 0;
}

std::uint32_t PelValue(const std::uint8_t* p, std::int32_t bytes, bool msbFirst) {
    std::uint32_t v = 0;
    for (std::int32_t i = 0; i < bytes; ++i)
        v = msbFirst ? (v << 8) | p[i] : v | std::uint32_t(p[i]) << (8 * i);
    return v;
}

// One channel of a true-colour pel, scaled to 8 bits the way the display's
// real colours are reported.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 1;
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t Of(std::uint32_t pel) const {
        return mask ? std::uint8_t(((pel & mask) >> shift) * 255 / max) : 0;
    }
};

// Converts a picture the bitmap cannot hold in place into its own pels.
bool Convert(MemoryBitmap& bm, const MemoryPs& space, const ScreenPicture& p) {
    if (p.width != bm.width || p.height != bm.height || !p.bottom) return false;
    const bool indexed = p.redMask == 0 && p.greenMask == 0 && p.blueMask == 0;
    if (indexed
            ? p.bitsPerPel != 8
            : (bm.bitCount != 24 || p.bitsPerPel % 8 != 0 || p.bitsPerPel < 8 || p.bitsPerPel > 32))
        return false;
    bm.UseOwnStorage();
    const std::int32_t bytes = p.bitsPerPel / 8;
    const Channel red(p.redMask), green(p.greenMask), blue(p.blueMask);
    const std::uint8_t indexMask = std::uint8_t(bm.bitCount >= 8 ? 0xFF : (1 << bm.bitCount) - 1);
    for (std::int32_t y = 0; y < bm.height; ++y) {
        const std::uint8_t* src = p.bottom + p.stride * y;
        std::uint8_t* dst = bm.Line(y);
        if (bm.bitCount < 24) {
            for (std::int32_t x = 0; x < bm.width; ++x)
                store::SetIndex(dst, bm.bitCount, x, std::uint8_t(src[x] & indexMask));
            continue;
        }
        for (std::int32_t x = 0; x < bm.width; ++x, dst += 3) {
            if (indexed) {
                const Rgb c = space.colours[src[x]];
                dst[0] = c & 0xFF;
                dst[1] = (c >> 8) & 0xFF;
                dst[2] = (c >> 16) & 0xFF;
            } else {
                const std::uint32_t v = PelValue(src + std::size_t(x) * bytes, bytes, p.msbFirst);
                dst[0] = blue.Of(v);
                dst[1] = green.Of(v);
                dst[2] = red.Of(v);
            }
        }
    }
    return true;
}

std::uint8_t Blend(std::uint32_t premultiplied, std::uint32_t alpha, std::uint8_t under) {
    return std::uint8_t(std::min<std::uint32_t>(255, premultiplied + under * (255 - alpha) / 255));
}

// The area's pels of a picture of the whole screen; none where the area is
// not on it or its pels do not start on a byte.
ScreenPicture AreaOf(const ScreenPicture& p, const Rect& area) {
    if (area.left < 0 || area.bottom < 0 || area.right > p.width || area.top > p.height ||
        area.right <= area.left || area.top <= area.bottom || p.bitsPerPel % 8 != 0 || !p.bottom)
        return {};
    ScreenPicture a = p;
    a.bottom = p.bottom + p.stride * area.bottom + std::ptrdiff_t(area.left) * (p.bitsPerPel / 8);
    a.width = area.right - area.left;
    a.height = area.top - area.bottom;
    return a;
}

bool Copy(Hps ps, const Rect* area, const CopyWish& wish) {
    std::lock_guard lock(store::Mutex());
    MemoryPs* space = nullptr;
    MemoryBitmap* bm = store::Selected(ps, &space);
    if (!bm) return false;
    if (!bm->screen) bm->screen = OpenScreenBuffer();
    if (!bm->screen || !(area ? bm->screen->FillArea(*area, wish) : bm->screen->Fill(wish)))
        return false;
    ScreenPicture p = bm->screen->Picture();
    // A buffer that copied the whole screen: the area is cut from it.
    if (area && (p.width != area->right - area->left || p.height != area->top - area->bottom))
        p = AreaOf(p, *area);
    if (CanHoldInPlace(*bm, p)) {
        bm->own.clear();
        bm->own.shrink_to_fit();
        bm->bottom = p.bottom;
        bm->stride = p.stride;
        bm->pelBytes = p.bitsPerPel / 8;
        return true;
    }
    return Convert(*bm, *space, p);
}

} // namespace

bool CopyScreenToBitmap(Hps ps, const CopyWish& wish) {
    return Copy(ps, nullptr, wish);
}

bool CopyScreenAreaToBitmap(Hps ps, const Rect& area, const CopyWish& wish) {
    return Copy(ps, &area, wish);
}

bool HoldScreen(Hps ps, bool hold) {
    std::lock_guard lock(store::Mutex());
    MemoryBitmap* bm = store::Selected(ps);
    if (!bm) return false;
    if (!bm->screen) bm->screen = OpenScreenBuffer();
    return bm->screen && bm->screen->Hold(hold);
}

bool DrawPointerImage(Hps ps, const PointerImage& image, Point at) {
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != std::size_t(image.width) * std::size_t(image.height))
        return false;
    std::lock_guard lock(store::Mutex());
    MemoryPs* space = nullptr;
    MemoryBitmap* bm = store::Selected(ps, &space);
    if (!bm) return false;
    const std::int32_t colours = bm->bitCount < 24 ? 1 << bm->bitCount : 0;
    for (std::int32_t iy = 0; iy < image.height; ++iy) {
        const std::int64_t y = std::int64_t(at.y) + iy;
        if (y < 0 || y >= bm->height) continue;
        std::uint8_t* line = bm->Line(std::int32_t(y));
        for (std::int32_t ix = 0; ix < image.width; ++ix) {
            const std::int64_t x = std::int64_t(at.x) + ix;
            if (x < 0 || x >= bm->width) continue;
            const std::uint32_t c = image.argb[std::size_t(iy) * std::size_t(image.width) + ix];
            const std::uint32_t a = c >> 24;
            if (a == 0) continue;
            if (bm->bitCount == 24) {
                std::uint8_t* pel = line + x * bm->pelBytes;
                pel[0] = Blend(c & 0xFF, a, pel[0]);
                pel[1] = Blend((c >> 8) & 0xFF, a, pel[1]);
                pel[2] = Blend((c >> 16) & 0xFF, a, pel[2]);
            } else if (a >= 128) {
                const auto straight = [&](int shift) {
                    return std::min<std::uint32_t>(255, ((c >> shift) & 0xFF) * 255 / a);
                };
                const Rgb rgb = straight(16) << 16 | straight(8) << 8 | straight(0);
                store::SetIndex(line, bm->bitCount, std::int32_t(x),
                                store::NearestIndex(space->colours, colours, rgb));
            }
        }
    }
    return true;
}

} // namespace host
