#include "host/bitmap.h"

#include "host/bitmap_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace host {

using store::MemoryBitmap;
using store::MemoryPs;

namespace store {

// The static is built on first use, so the lock is ready whichever source file asks for it first.
// It is not recursive: a function holding it must not call another that takes it.
std::shared_mutex& Mutex() {
    static std::shared_mutex mutex;
    return mutex;
}

namespace {
std::map<Hps, MemoryPs> gSpaces;
std::map<Hbm, std::unique_ptr<MemoryBitmap>> gBitmaps;
} // namespace

// The caller must hold the mutex, and the pointers returned are good only while it does. Gives
// null for an unknown space and for one with no bitmap; space is then left as it was.
MemoryBitmap* Selected(Hps ps, MemoryPs** space) {
    auto s = gSpaces.find(ps);
    if (s == gSpaces.end() || !s->second.bitmap) return nullptr;
    if (space) *space = &s->second;
    // at() can't miss here, because DeleteBitmap refuses a bitmap that is still selected.
    return gBitmaps.at(s->second.bitmap).get();
}

MemoryBitmap* Find(Hbm bitmap) {
    auto it = gBitmaps.find(bitmap);
    return it == gBitmaps.end() ? nullptr : it->second.get();
}

// Points bottom, stride and pelBytes at the bitmap's own vector. Storage already in use is kept
// with its pels; it is empty only for a new bitmap or after a screen copy left the pels in the
// screen buffer. At 1 and 4 bits pelBytes is 0, as a pel there is less than a byte.
void MemoryBitmap::UseOwnStorage() {
    if (!own.empty()) return;
    own.shrink_to_fit(); // fresh zeros, not what an earlier storage left
    own.resize(lineBytes * static_cast<std::size_t>(height));
    bottom = own.data();
    stride = static_cast<std::ptrdiff_t>(lineBytes);
    pelBytes = bitCount >= 8 ? bitCount / 8 : 0;
}

// The leftmost pel sits in the highest bits of a byte. At 4 bits, pel 3 is the low half of byte 1;
// at 1 bit, pel 10 is in byte 1, shifted down by 7 - 2 = 5.
std::uint8_t IndexAt(const std::uint8_t* line, std::int32_t bits, std::int32_t x) {
    if (bits == 8) return line[x];
    if (bits == 4) return (x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4);
    return (line[x >> 3] >> (7 - (x & 7))) & 1;
}

void SetIndex(std::uint8_t* line, std::int32_t bits, std::int32_t x, std::uint8_t index) {
    if (bits == 8) {
        line[x] = index;
    } else if (bits == 4) {
        std::uint8_t& b = line[x >> 1];
        b = (x & 1) ? std::uint8_t((b & 0xF0) | (index & 0x0F))
                    : std::uint8_t((b & 0x0F) | (index << 4));
    } else {
        const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
        line[x >> 3] =
            (index & 1) ? std::uint8_t(line[x >> 3] | bit) : std::uint8_t(line[x >> 3] & ~bit);
    }
}

std::uint8_t NearestIndex(const std::array<Rgb, 256>& table, std::int32_t count, Rgb c) {
    std::int32_t best = 0;
    std::int64_t bestDistance = INT64_MAX;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto d = [&](int shift) {
            const std::int64_t a = (c >> shift) & 0xFF, b = (table[std::size_t(i)] >> shift) & 0xFF;
            return (a - b) * (a - b);
        };
        const std::int64_t distance = d(16) + d(8) + d(0);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

#if defined(__x86_64__)
namespace {

// Sixteen pels (64 bytes) become 48 a step: each vector's three colour
// bytes of four pels gathered, then the four joined end to end.
__attribute__((target("ssse3"))) std::int32_t PackBgrVector(const std::uint8_t*& src,
                                                            std::int32_t w, std::uint8_t*& dst) {
    constexpr char Z = char(0x80);
    const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z);
    std::int32_t x = 0;
    for (; x + 16 <= w; x += 16, src += 64, dst += 48) {
        const __m128i* in = reinterpret_cast<const __m128i*>(src);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), gather),
                      b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), gather),
                      c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), gather),
                      d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), gather);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16),
                         _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32),
                         _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    return x;
}

const bool kHaveSsse3 = [] {
    __builtin_cpu_init(); // it may not have run yet while statics are made
    return __builtin_cpu_supports("ssse3") != 0;
}();

} // namespace
#endif

void PackBgr(const std::uint8_t* src, std::int32_t pelBytes, std::int32_t w, std::uint8_t* dst) {
    if (pelBytes == 3) {
        std::memcpy(dst, src, std::size_t(w) * 3);
        return;
    }
    std::int32_t x = 0;
#if defined(__x86_64__)
    if (kHaveSsse3) x = PackBgrVector(src, w, dst);
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Eight pels (32 bytes) become three words (24 bytes) per step, two
        // pels a word read: several times faster than a pel at a time.
        const auto pair = [](const std::uint8_t* p) {
            std::uint64_t v;
            std::memcpy(&v, p, 8);
            return (v & 0xFFFFFF) | (v >> 8 & 0xFFFFFF000000); // six bytes
        };
        for (; x + 8 <= w; x += 8, src += 32, dst += 24) { // without the vector step
            const std::uint64_t a = pair(src), b = pair(src + 8), c = pair(src + 16),
                                d = pair(src + 24);
            const std::uint64_t out[3] = {a | b << 48, b >> 16 | c << 32, c >> 32 | d << 16};
            std::memcpy(dst, out, 24);
        }
    }
    for (; x < w; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

} // namespace store

namespace {

using store::gBitmaps;
using store::gSpaces;
using store::IndexAt;

// Handles of this module live in a range of their own, so they never meet
// the handles of window presentation spaces.
constexpr std::uintptr_t kHandleBase = 0x4D420000;
// Contexts, spaces and bitmaps draw from this one counter under the lock, so no two of them share
// a number.
std::uintptr_t gNextHandle = kHandleBase;
std::map<Hdc, int> gDcs; // open memory device contexts, with their space count

bool SupportedDepth(std::int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// The space only has to exist: the new bitmap is neither selected into it nor tied to it. Sizes
// come in as 64 bits so that a large unsigned header value doesn't turn negative before the check.
Hbm NewBitmap(Hps ps, std::int64_t width, std::int64_t height, std::int32_t bits,
              std::int32_t planes) {
    if (!SupportedDepth(bits) || planes != 1 || width <= 0 || height <= 0) return kNoBitmap;
    std::lock_guard lock(store::Mutex());
    if (!gSpaces.count(ps)) return kNoBitmap;
    auto bm = std::make_unique<MemoryBitmap>();
    bm->width = static_cast<std::int32_t>(width);
    bm->height = static_cast<std::int32_t>(height);
    bm->bitCount = bits;
    bm->lineBytes = ScanLineBytes(bits, width);
    bm->UseOwnStorage();
    const Hbm handle{++gNextHandle};
    gBitmaps.emplace(handle, std::move(bm));
    return handle;
}

// Spreads packed pels over the bitmap's own pel size. With four-byte pels the fourth byte keeps
// its old value.
void UnpackBgr(const std::uint8_t* src, std::int32_t pelBytes, std::int32_t w, std::uint8_t* dst) {
    if (pelBytes == 3) {
        std::memcpy(dst, src, std::size_t(w) * 3);
        return;
    }
    for (std::int32_t x = 0; x < w; ++x, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

// Converts one line of the bitmap to outBits; false when the pair is refused.
bool ConvertLine(const MemoryBitmap& bm, const MemoryPs& space, const std::uint8_t* src,
                 std::uint8_t* dst, std::int32_t outBits) {
    // Lines are padded to four bytes and the padding is cleared, so the output never carries
    // leftover buffer bytes. Five pels at 24 bits take 15 bytes in a 16-byte line, leaving one to
    // clear.
    const std::size_t outBytes = ScanLineBytes(outBits, bm.width);
    if (outBits == bm.bitCount) {
        if (outBits == 24) {
            store::PackBgr(src, bm.pelBytes, bm.width, dst);
            std::memset(dst + std::size_t(bm.width) * 3, 0, outBytes - std::size_t(bm.width) * 3);
        } else {
            std::memcpy(dst, src, outBytes);
        }
        return true;
    }
    if (outBits == 8 && bm.bitCount < 8) {
        for (std::int32_t x = 0; x < bm.width; ++x)
            dst[x] = IndexAt(src, bm.bitCount, x);
        std::memset(dst + bm.width, 0, outBytes - static_cast<std::size_t>(bm.width));
        return true;
    }
    if (outBits == 24) { // from an index depth
        std::uint8_t* p = dst;
        for (std::int32_t x = 0; x < bm.width; ++x, p += 3) {
            const Rgb c = space.colours[IndexAt(src, bm.bitCount, x)];
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
        std::memset(p, 0, outBytes - static_cast<std::size_t>(p - dst));
        return true;
    }
    return false;
}

// The shared body of both layouts' queries; setColour(i, rgb) fills entry i.
template <class SetColour>
std::int32_t Query(Hps ps, std::int32_t firstLine, std::int32_t lineCount, std::uint8_t* buffer,
                   std::int32_t outBits, SetColour setColour) {
    if (!buffer || lineCount <= 0 || firstLine < 0 || !SupportedDepth(outBits)) return 0;
    std::shared_lock lock(store::Mutex());
    MemoryPs* space = nullptr;
    const MemoryBitmap* bm = store::Selected(ps, &space);
    if (!bm || firstLine >= bm->height) return 0;
    // Turns away each pair of depths that ConvertLine would refuse, which is why its result can go
    // unchecked in the loop.
    if (outBits != bm->bitCount && outBits != 24 && !(outBits == 8 && bm->bitCount < 8)) return 0;
    const std::int32_t lines = std::min(lineCount, bm->height - firstLine);
    const std::size_t outBytes = ScanLineBytes(outBits, bm->width);
    for (std::int32_t i = 0; i < lines; ++i) {
        const std::uint8_t* src = bm->Line(firstLine + i);
        ConvertLine(*bm, *space, src, buffer + outBytes * static_cast<std::size_t>(i), outBits);
    }
    if (outBits <= 8) {
        // A 4-bit bitmap read at 8 bits has 16 colours of its own, so entries 16 to 255 are
        // reported as 0.
        const std::int32_t own = 1 << bm->bitCount; // bitmap depths are 1, 4 or 8 here
        for (std::int32_t i = 0; i < (1 << outBits); ++i)
            setColour(i, i < own ? space->colours[i] : 0);
    }
    return lines;
}

} // namespace

Hdc OpenMemoryDc() {
    std::lock_guard lock(store::Mutex());
    const Hdc dc{++gNextHandle};
    gDcs.emplace(dc, 0);
    return dc;
}

// Refused while a space still stands on the context, so DestroyPs has to come first.
bool CloseDc(Hdc dc) {
    std::lock_guard lock(store::Mutex());
    auto it = gDcs.find(dc);
    if (it == gDcs.end() || it->second != 0) return false;
    gDcs.erase(it);
    return true;
}

Hps CreateMemoryPs(Hdc dc, std::int32_t cx, std::int32_t cy) {
    std::lock_guard lock(store::Mutex());
    auto it = gDcs.find(dc);
    if (it == gDcs.end() || cx <= 0 || cy <= 0) return kNoPs;
    ++it->second;
    const Hps ps{++gNextHandle};
    MemoryPs space;
    space.dc = dc;
    space.cx = cx;
    space.cy = cy;
    gSpaces.emplace(ps, space);
    return ps;
}

bool DestroyPs(Hps ps) {
    std::lock_guard lock(store::Mutex());
    auto it = gSpaces.find(ps);
    if (it == gSpaces.end()) return false;
    // The bitmap outlives the space. Clearing its mark lets it be selected elsewhere or deleted;
    // otherwise it would stay bound to a handle that no longer exists.
    if (it->second.bitmap) gBitmaps.at(it->second.bitmap)->selectedInto = kNoPs;
    --gDcs[it->second.dc];
    gSpaces.erase(it);
    return true;
}

Hbm CreateBitmap(Hps ps, const BitmapHeader& header) {
    if (header.length != 64) return kNoBitmap;
    return NewBitmap(ps, header.width, header.height, header.bitCount, header.planes);
}

Hbm CreateBitmap(Hps ps, const BitmapHeader12& header) {
    if (header.length != 12) return kNoBitmap;
    return NewBitmap(ps, header.width, header.height, header.bitCount, header.planes);
}

Hbm CreateBitmap(Hps ps, const BitmapInfo& info) {
    const Hbm bm = CreateBitmap(ps, info.header);
    if (!bm) return kNoBitmap;
    // NewBitmap took and released the mutex itself, so it is taken afresh here. The handle hasn't
    // been returned yet, so the caller can't have deleted the bitmap in between.
    std::lock_guard lock(store::Mutex());
    std::array<Rgb, 256>& colours = gBitmaps.at(bm)->colours;
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = ToRgb(info.colours[i]);
    return bm;
}

bool DeleteBitmap(Hbm bm) {
    std::lock_guard lock(store::Mutex());
    auto it = gBitmaps.find(bm);
    if (it == gBitmaps.end() || it->second->selectedInto != kNoPs) return false;
    gBitmaps.erase(it);
    return true;
}

// Returns kNoBitmap both when refused and when nothing was selected before, so the result alone
// doesn't tell these apart. A refusal leaves the earlier selection in place.
Hbm SelectBitmap(Hps ps, Hbm bm) {
    std::lock_guard lock(store::Mutex());
    auto s = gSpaces.find(ps);
    if (s == gSpaces.end()) return kNoBitmap;
    if (bm) {
        auto b = gBitmaps.find(bm);
        // A bitmap belongs to one space at a time, but selecting it again into the same space is
        // allowed.
        if (b == gBitmaps.end() ||
            (b->second->selectedInto != kNoPs && b->second->selectedInto != ps))
            return kNoBitmap;
        b->second->selectedInto = ps;
    }
    const Hbm old = s->second.bitmap;
    // When the same bitmap is selected again, its mark was just set and must survive; clearing it
    // would let DeleteBitmap remove a bitmap the space still uses.
    if (old && old != bm) gBitmaps.at(old)->selectedInto = kNoPs;
    s->second.bitmap = bm;
    return old;
}

bool LoadColourTable(Hps ps, std::int32_t start, std::int32_t count, const Rgb* colours) {
    if (start < 0 || count < 0 || start + count > 256 || (count && !colours)) return false;
    std::lock_guard lock(store::Mutex());
    auto s = gSpaces.find(ps);
    if (s == gSpaces.end()) return false;
    // The top byte is masked off, so stored colours are plain 0x00RRGGBB. Entries outside the
    // range keep their values.
    for (std::int32_t i = 0; i < count; ++i)
        s->second.colours[start + i] = colours[i] & 0xFFFFFF;
    return true;
}

std::int32_t QueryScanLines(Hps ps, std::int32_t firstLine, std::int32_t lineCount,
                            std::uint8_t* buffer, BitmapInfo& info) {
    if (info.header.length != 64 || info.header.planes != 1) return 0;
    return Query(ps, firstLine, lineCount, buffer, info.header.bitCount,
                 [&](std::int32_t i, Rgb c) { info.colours[i] = ToColourEntry(c); });
}

std::int32_t QueryScanLines(Hps ps, std::int32_t firstLine, std::int32_t lineCount,
                            std::uint8_t* buffer, BitmapInfo12& info) {
    if (info.header.length != 12 || info.header.planes != 1) return 0;
    return Query(ps, firstLine, lineCount, buffer, info.header.bitCount,
                 [&](std::int32_t i, Rgb c) {
                     const ColourEntry e = ToColourEntry(c);
                     info.colours[i] = {e.blue, e.green, e.red};
                 });
}

// Of the header only the bit count is looked at; width and row length come from the selected
// bitmap, so the buffer must hold rows of its lineBytes. Lines past the top are left out, and the
// return value tells how many were stored.
std::int32_t SetScanLines(Hps ps, std::int32_t firstLine, std::int32_t lineCount,
                          const std::uint8_t* buffer, const BitmapHeader& header) {
    if (!buffer || lineCount <= 0 || firstLine < 0) return 0;
    std::lock_guard lock(store::Mutex());
    MemoryBitmap* bm = store::Selected(ps);
    if (!bm || firstLine >= bm->height || header.bitCount != bm->bitCount) return 0;
    const std::int32_t lines = std::min(lineCount, bm->height - firstLine);
    for (std::int32_t i = 0; i < lines; ++i) {
        const std::uint8_t* src = buffer + bm->lineBytes * static_cast<std::size_t>(i);
        if (bm->bitCount == 24)
            UnpackBgr(src, bm->pelBytes, bm->width, bm->Line(firstLine + i));
        else
            std::memcpy(bm->Line(firstLine + i), src, bm->lineBytes);
    }
    return lines;
}

} // namespace host

namespace host {
namespace {

// The index that shows black in a space: its darkest colour (the least sum
// of red, green and blue, the first of equals), as the writers choose it.
std::uint8_t DarkestIndex(const MemoryPs& space, std::int32_t bits) {
    const auto sum = [](Rgb c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF); };
    std::int32_t best = 0;
    for (std::int32_t i = 1; i < (1 << bits); ++i)
        if (sum(space.colours[std::size_t(i)]) < sum(space.colours[std::size_t(best)])) best = i;
    return static_cast<std::uint8_t>(best);
}

// Pels x0 to x0 + n - 1 of a source line into dst from pel `at` on.
void CopyPels(const MemoryBitmap& from, const std::uint8_t* src, std::int32_t x0, std::int32_t n,
              const MemoryBitmap& to, std::uint8_t* dst, std::int32_t at) {
    if (from.bitCount == 24) {
        const std::int32_t fb = from.pelBytes, tb = to.pelBytes;
        if (fb == tb) {
            std::memcpy(dst + std::size_t(at) * tb, src + std::size_t(x0) * fb,
                        std::size_t(n) * fb);
        } else {
            for (std::int32_t i = 0; i < n; ++i)
                std::memcpy(dst + std::size_t(at + i) * tb, src + std::size_t(x0 + i) * fb, 3);
        }
    } else if (from.bitCount == 8) {
        std::memcpy(dst + at, src + x0, std::size_t(n));
    } else {
        for (std::int32_t i = 0; i < n; ++i)
            store::SetIndex(dst, to.bitCount, at + i, IndexAt(src, from.bitCount, x0 + i));
    }
}

void FillBlack(const MemoryBitmap& to, std::uint8_t* dst, std::int32_t at, std::int32_t n,
               std::uint8_t black) {
    if (to.bitCount == 24) {
        for (std::int32_t i = 0; i < n; ++i)
            std::memset(dst + std::size_t(at + i) * to.pelBytes, 0, 3);
    } else if (to.bitCount == 8) {
        std::memset(dst + at, black, std::size_t(n));
    } else {
        for (std::int32_t i = 0; i < n; ++i)
            store::SetIndex(dst, to.bitCount, at + i, black);
    }
}

} // namespace

bool CopyBits(Hps target, Hps source, Point from, std::int32_t cx, std::int32_t cy) {
    std::lock_guard lock(store::Mutex());
    MemoryPs* fromSpace = nullptr;
    MemoryBitmap* src = store::Selected(source, &fromSpace);
    MemoryBitmap* dst = store::Selected(target);
    if (!src || !dst || src == dst || src->bitCount != dst->bitCount || cx <= 0 || cy <= 0)
        return false;
    cx = std::min(cx, dst->width);
    cy = std::min(cy, dst->height);
    const std::uint8_t black = src->bitCount < 24 ? DarkestIndex(*fromSpace, src->bitCount) : 0;
    // The columns of the target that the source covers.
    const std::int64_t left = std::clamp<std::int64_t>(-std::int64_t(from.x), 0, cx);
    const std::int64_t right =
        std::clamp<std::int64_t>(std::int64_t(src->width) - from.x, left, cx);
    for (std::int32_t y = 0; y < cy; ++y) {
        std::uint8_t* line = dst->Line(y);
        const std::int64_t sy = std::int64_t(from.y) + y;
        if (sy < 0 || sy >= src->height) {
            FillBlack(*dst, line, 0, cx, black);
            continue;
        }
        FillBlack(*dst, line, 0, std::int32_t(left), black);
        if (right > left)
            CopyPels(*src, src->Line(std::int32_t(sy)), std::int32_t(from.x + left),
                     std::int32_t(right - left), *dst, line, std::int32_t(left));
        FillBlack(*dst, line, std::int32_t(right), std::int32_t(cx - right), black);
    }
    return true;
}

} // namespace host
