#include "host/bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace host {
namespace {

struct MemoryBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitCount = 0;
    std::size_t lineBytes = 0;
    std::vector<std::uint8_t> pels; // bottom-up lines of lineBytes each
    Hps selectedInto = kNoPs;
};

struct MemoryPs {
    Hdc dc = 0;
    std::int32_t cx = 0, cy = 0;
    Hbm bitmap = 0;
    std::array<Rgb, 256> colours{};
};

// Handles of this module live in a range of their own, so they never meet
// the handles of window presentation spaces.
constexpr std::uintptr_t kHandleBase = 0x4D420000;

std::mutex gMutex;
std::uintptr_t gNextHandle = kHandleBase;
std::map<Hdc, int> gDcs; // open memory device contexts, with their space count
std::map<Hps, MemoryPs> gSpaces;
std::map<Hbm, std::unique_ptr<MemoryBitmap>> gBitmaps;

bool SupportedDepth(std::int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// The bitmap selected into ps, or nullptr. Called with gMutex held.
MemoryBitmap* SelectedBitmap(Hps ps, MemoryPs** space) {
    auto s = gSpaces.find(ps);
    if (s == gSpaces.end() || !s->second.bitmap) return nullptr;
    if (space) *space = &s->second;
    return gBitmaps.at(s->second.bitmap).get();
}

Hbm NewBitmap(Hps ps, std::int64_t width, std::int64_t height, std::int32_t bits,
              std::int32_t planes) {
    if (!SupportedDepth(bits) || planes != 1 || width <= 0 || height <= 0) return 0;
    std::lock_guard lock(gMutex);
    if (!gSpaces.count(ps)) return 0;
    auto bm = std::make_unique<MemoryBitmap>();
    bm->width = static_cast<std::int32_t>(width);
    bm->height = static_cast<std::int32_t>(height);
    bm->bitCount = bits;
    bm->lineBytes = ScanLineBytes(bits, width);
    bm->pels.assign(bm->lineBytes * static_cast<std::size_t>(height), 0);
    Hbm handle = ++gNextHandle;
    gBitmaps.emplace(handle, std::move(bm));
    return handle;
}

std::uint8_t IndexAt(const std::uint8_t* line, std::int32_t bits, std::int32_t x) {
    if (bits == 8) return line[x];
    if (bits == 4) return (x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4);
    return (line[x >> 3] >> (7 - (x & 7))) & 1;
}

// Converts one line of the bitmap to outBits; false when the pair is refused.
bool ConvertLine(const MemoryBitmap& bm, const MemoryPs& space, const std::uint8_t* src,
                 std::uint8_t* dst, std::int32_t outBits) {
    const std::size_t outBytes = ScanLineBytes(outBits, bm.width);
    if (outBits == bm.bitCount) {
        std::memcpy(dst, src, outBytes);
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
    std::lock_guard lock(gMutex);
    MemoryPs* space = nullptr;
    const MemoryBitmap* bm = SelectedBitmap(ps, &space);
    if (!bm || firstLine >= bm->height) return 0;
    if (outBits != bm->bitCount && outBits != 24 && !(outBits == 8 && bm->bitCount < 8)) return 0;
    const std::int32_t lines = std::min(lineCount, bm->height - firstLine);
    const std::size_t outBytes = ScanLineBytes(outBits, bm->width);
    for (std::int32_t i = 0; i < lines; ++i) {
        const std::uint8_t* src =
            bm->pels.data() + bm->lineBytes * static_cast<std::size_t>(firstLine + i);
        ConvertLine(*bm, *space, src, buffer + outBytes * static_cast<std::size_t>(i), outBits);
    }
    if (outBits <= 8) {
        const std::int32_t own = 1 << bm->bitCount; // bitmap depths are 1, 4 or 8 here
        for (std::int32_t i = 0; i < (1 << outBits); ++i)
            setColour(i, i < own ? space->colours[i] : 0);
    }
    return lines;
}

} // namespace

Hdc OpenMemoryDc() {
    std::lock_guard lock(gMutex);
    Hdc dc = ++gNextHandle;
    gDcs.emplace(dc, 0);
    return dc;
}

bool CloseDc(Hdc dc) {
    std::lock_guard lock(gMutex);
    auto it = gDcs.find(dc);
    if (it == gDcs.end() || it->second != 0) return false;
    gDcs.erase(it);
    return true;
}

Hps CreateMemoryPs(Hdc dc, std::int32_t cx, std::int32_t cy) {
    std::lock_guard lock(gMutex);
    auto it = gDcs.find(dc);
    if (it == gDcs.end() || cx <= 0 || cy <= 0) return kNoPs;
    ++it->second;
    Hps ps = ++gNextHandle;
    MemoryPs space;
    space.dc = dc;
    space.cx = cx;
    space.cy = cy;
    gSpaces.emplace(ps, space);
    return ps;
}

bool DestroyPs(Hps ps) {
    std::lock_guard lock(gMutex);
    auto it = gSpaces.find(ps);
    if (it == gSpaces.end()) return false;
    if (it->second.bitmap) gBitmaps.at(it->second.bitmap)->selectedInto = kNoPs;
    --gDcs[it->second.dc];
    gSpaces.erase(it);
    return true;
}

Hbm CreateBitmap(Hps ps, const BitmapHeader& header) {
    if (header.length != 64) return 0;
    return NewBitmap(ps, header.width, header.height, header.bitCount, header.planes);
}

Hbm CreateBitmap(Hps ps, const BitmapHeader12& header) {
    if (header.length != 12) return 0;
    return NewBitmap(ps, header.width, header.height, header.bitCount, header.planes);
}

bool DeleteBitmap(Hbm bm) {
    std::lock_guard lock(gMutex);
    auto it = gBitmaps.find(bm);
    if (it == gBitmaps.end() || it->second->selectedInto != kNoPs) return false;
    gBitmaps.erase(it);
    return true;
}

Hbm SelectBitmap(Hps ps, Hbm bm) {
    std::lock_guard lock(gMutex);
    auto s = gSpaces.find(ps);
    if (s == gSpaces.end()) return 0;
    if (bm) {
        auto b = gBitmaps.find(bm);
        if (b == gBitmaps.end() ||
            (b->second->selectedInto != kNoPs && b->second->selectedInto != ps))
            return 0;
        b->second->selectedInto = ps;
    }
    const Hbm old = s->second.bitmap;
    if (old && old != bm) gBitmaps.at(old)->selectedInto = kNoPs;
    s->second.bitmap = bm;
    return old;
}

bool LoadColourTable(Hps ps, std::int32_t start, std::int32_t count, const Rgb* colours) {
    if (start < 0 || count < 0 || start + count > 256 || (count && !colours)) return false;
    std::lock_guard lock(gMutex);
    auto s = gSpaces.find(ps);
    if (s == gSpaces.end()) return false;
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

std::int32_t SetScanLines(Hps ps, std::int32_t firstLine, std::int32_t lineCount,
                          const std::uint8_t* buffer, const BitmapHeader& header) {
    if (!buffer || lineCount <= 0 || firstLine < 0) return 0;
    std::lock_guard lock(gMutex);
    MemoryBitmap* bm = SelectedBitmap(ps, nullptr);
    if (!bm || firstLine >= bm->height || header.bitCount != bm->bitCount) return 0;
    const std::int32_t lines = std::min(lineCount, bm->height - firstLine);
    std::memcpy(bm->pels.data() + bm->lineBytes * static_cast<std::size_t>(firstLine), buffer,
                bm->lineBytes * static_cast<std::size_t>(lines));
    return lines;
}

} // namespace host
