// A picture of the screen as the desktop copies it, and the buffer it is
// copied into: what the memory bitmaps hold their pels in, below the desktop
// that fills them.
#pragma once
#include "host/types.h"

#include <cstddef>
#include <cstdint>

namespace host {

// Where the pels of a screen picture are, and what they mean. Row 0 is the
// bottom row; row y starts at bottom + y * stride (stride is negative for a
// picture held top-down). Writable: a capture bitmap that holds its pels in
// the buffer draws the pointer into them.
struct ScreenPicture {
    std::uint8_t* bottom = nullptr;
    std::ptrdiff_t stride = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPel = 0; // 8, 16, 24 or 32 (24: three bytes a pel)
    // Masks of a true-colour pel value; all 0 when pel values are colour
    // indices (1 byte a pel, of the display's real colours).
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    bool msbFirst = false; // multi-byte pel values stored most significant byte first
};

// What one screen copy is taken for.
struct CopyWish {
    // The pointer in the picture, where the desktop draws it into its copies
    // itself (a Wayland compositor); elsewhere it is drawn in afterwards.
    bool pointer = false;
    // A selection follows (a partial grab): a desktop that lets no program
    // freeze its screen but has a selection of its own (a screenshot portal's
    // dialog) lets the user choose there as it copies, and QueryDesktopSelection
    // tells the choice.
    bool selection = false;
    // The directory the user saves into (the current one when empty): a
    // desktop that hands its copy over as a file removes that file once read,
    // but never one there, which may be the user's.
    const char* outputDir = "";
};

// A buffer that the desktop copies the whole screen into, in one transfer. A
// capture bitmap keeps one for its life and, where its form allows, holds its
// pels in it, so that a screen copy moves every pel exactly once.
class ScreenBuffer {
  public:
    virtual ~ScreenBuffer() = default;
    // Copies the whole screen into the buffer now; false when nothing was read.
    virtual bool Fill(const CopyWish& wish) = 0;
    // Copies `area` of the screen (right and top exclusive, within the
    // screen): Picture() then shows that area alone (of its size), or the
    // whole screen where the buffer cannot copy less.
    virtual bool FillArea(const Rect& area, const CopyWish& wish) {
        (void)area;
        return Fill(wish);
    }
    // The pels of the last Fill (stable until the next Fill).
    virtual ScreenPicture Picture() const = 0;
    // Keeps the screen as it is from one fill to the next until Hold(false)
    // (X: the server grabbed), so that areas copied one after another show
    // one moment. False where a fill copies the whole screen whatever the
    // area (a Wayland compositor or a portal): read a band at a time, it
    // would be copied again for every band.
    virtual bool Hold(bool on) {
        (void)on;
        return false;
    }
};

} // namespace host
