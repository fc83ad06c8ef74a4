// Memory bitmaps: device contexts of the memory kind, presentation spaces on
// them, bitmaps of 1, 4, 8 or 24 bits per pel selected into those, and the
// scan-line read and write that move bottom-up padded rows in and out.
#pragma once
#include "host/desktop.h"
#include "host/screen_picture.h"
#include "host/types.h"
#include <cstddef>
#include <cstdint>

namespace host {

// The bitmap-information block with the 64-byte header and 4-byte colour
// entries. Only length, width, height, planes and bit count carry meaning
// here; the rest of the header stays 0.
struct BitmapHeader {
    std::uint32_t length = 64;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint8_t unused[48] = {};
};
struct ColourEntry {
    std::uint8_t blue = 0, green = 0, red = 0, options = 0;
};
struct BitmapInfo {
    BitmapHeader header;
    ColourEntry colours[256];
};
static_assert(sizeof(BitmapHeader) == 64 && sizeof(ColourEntry) == 4 && sizeof(BitmapInfo) == 1088);

// The older block: a 12-byte header with 16-bit sizes and 3-byte colour entries.
struct BitmapHeader12 {
    std::uint32_t length = 12;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
};
struct ColourEntry3 {
    std::uint8_t blue = 0, green = 0, red = 0;
};
struct BitmapInfo12 {
    BitmapHeader12 header;
    ColourEntry3 colours[256];
};
static_assert(sizeof(BitmapHeader12) == 12 && sizeof(ColourEntry3) == 3 &&
              sizeof(BitmapInfo12) == 780);

// Colour-table entries and 0x00RRGGBB colours.
inline Rgb ToRgb(const ColourEntry& e) {
    return Rgb(e.red) << 16 | Rgb(e.green) << 8 | e.blue;
}
inline Rgb ToRgb(const ColourEntry3& e) {
    return Rgb(e.red) << 16 | Rgb(e.green) << 8 | e.blue;
}
inline ColourEntry ToColourEntry(Rgb c) {
    return {std::uint8_t(c & 0xFF), std::uint8_t(c >> 8 & 0xFF), std::uint8_t(c >> 16 & 0xFF), 0};
}

// Bytes of one scan line: bits per pel times width, padded to 4 bytes.
constexpr std::size_t ScanLineBytes(std::int64_t bitCount, std::int64_t width) {
    return static_cast<std::size_t>((bitCount * width + 31) / 32 * 4);
}

// A device context of the memory kind, compatible with the display.
Hdc OpenMemoryDc();
bool CloseDc(Hdc dc);

// A presentation space on a memory device context, page size in pels.
Hps CreateMemoryPs(Hdc dc, std::int32_t cx, std::int32_t cy);
bool DestroyPs(Hps ps); // dissociates it from its device context too

// A bitmap of the header's width, height and bit count (1, 4, 8 or 24), its
// pels undefined (zero here). kNoBitmap when the header asks for something else.
Hbm CreateBitmap(Hps ps, const BitmapHeader& header);
Hbm CreateBitmap(Hps ps, const BitmapHeader12& header);
// The same, keeping the block's colour table with the bitmap (for the clipboard).
Hbm CreateBitmap(Hps ps, const BitmapInfo& info);
bool DeleteBitmap(Hbm bm); // refused while selected
// Selects a bitmap (kNoBitmap for none) into a memory presentation space; returns the
// one selected before, or kNoBitmap.
Hbm SelectBitmap(Hps ps, Hbm bm);

// Loads colours (0x00RRGGBB) as the logical colour table from index start on:
// colour index i drawn in the space is then colour i. Returns false on a bad
// space or range.
bool LoadColourTable(Hps ps, std::int32_t start, std::int32_t count, const Rgb* colours);

// Copies lineCount scan lines from line firstLine upward (line 0 is the bottom
// row) of the bitmap selected into ps into buffer, each padded to 4 bytes, at
// the bits per pel that info's header asks for: the bitmap's own depth, 8 from
// 1 or 4 (indices widened), or 24 (blue, green, red) from any depth. For index
// depths the colour table of info is filled with the colours that the indices
// denote, entries past the bitmap's colours zero. The header must name its own
// length and one plane. Returns the number of lines copied; 0 on a refused
// request. Never changes the bitmap.
std::int32_t QueryScanLines(Hps ps, std::int32_t firstLine, std::int32_t lineCount,
                            std::uint8_t* buffer, BitmapInfo& info);
std::int32_t QueryScanLines(Hps ps, std::int32_t firstLine, std::int32_t lineCount,
                            std::uint8_t* buffer, BitmapInfo12& info);

// The reverse: stores lines given at the bitmap's own depth (info's bit count
// must equal it). Returns the number of lines stored.
std::int32_t SetScanLines(Hps ps, std::int32_t firstLine, std::int32_t lineCount,
                          const std::uint8_t* buffer, const BitmapHeader& header);

// A bit-block copy, source copy, between two memory spaces of the same depth:
// cx by cy pels from `from` (the lower-left pel in the source) on into the
// target from (0, 0). Source pels that lie outside its bitmap give black. False
// when either space holds no bitmap or the depths differ.
bool CopyBits(Hps target, Hps source, Point from, std::int32_t cx, std::int32_t cy);

// Copies the whole screen into the bitmap selected into ps (a bitmap of the
// screen's size), converted to the bitmap's depth; index pictures keep their
// indices, or give the colours of the space's table at 24 bits. False when
// the desktop cannot be read or its picture does not fit the bitmap; the
// bitmap then keeps the pels it had.
bool CopyScreenToBitmap(Hps ps, const CopyWish& wish = {});
// The same for `area` of the screen alone (right and top exclusive, within
// the screen) into a bitmap of the area's size, its lower-left pel the area's.
bool CopyScreenAreaToBitmap(Hps ps, const Rect& area, const CopyWish& wish = {});

// Holds the screen still for the copies into the bitmap selected into ps, or
// lets it go (ScreenBuffer::Hold): true when its areas can then be copied one
// band after another, each costing no more than its own pels.
bool HoldScreen(Hps ps, bool hold);

// Draws the pointer image into the bitmap with its lower-left corner at `at`:
// blended by its alpha at 24 bits, and at fewer bits each pel that is at least
// half opaque as the nearest colour of the space's table. Pels outside the
// bitmap are left out.
bool DrawPointerImage(Hps ps, const PointerImage& image, Point at);

} // namespace host
