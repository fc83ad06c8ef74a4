// The update lock of the simulated desktop: taking it freezes a copy of the
// framebuffer (the overlay's picture), on which the figures are drawn unseen
// and shown where the lock's user asks; the framebuffer itself may change
// meanwhile and does not show. Also the pointer
// shown, which the lock's user hides and shows again. Main thread only.
#pragma once
#include "host/pointer.h"
#include "host/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host::sim {

// Installs the lock and the pointer services over Display() (install the
// display first); the desktop's own pointer is shown.
void InstallUpdateLock();
void RemoveUpdateLock();
// While set, the lock cannot be had (another program holds the input).
void RefuseUpdateLock(bool refuse);

// Pel values (an index below 24 bits, else 0x00RRGGBB), bottom-up rows.
struct Picture {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint32_t> pels;
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return pels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    bool operator==(const Picture&) const = default;
};

struct LockRecord {
    int taken = 0; // locks taken since installed
    bool held = false;
    Picture frozen;  // the screen as the lock found it
    Picture overlay; // what the screen shows now; at release, what it showed last
    // Texts on the overlay's picture now: drawn an odd number of times there
    // in exclusive-or mix, or overpainted and not put back since.
    std::vector<std::pair<Point, std::string>> texts;
    int shows = 0;                      // asked to show the picture
    std::int64_t shownPels = 0;         // in all the rectangles shown, clipped to the screen
    Hptr pointerAtRelease = kNoPointer; // the pointer shown as the lock ended
};
const LockRecord& Lock();

// The pointer shown on the desktop now.
Hptr PointerShown();

} // namespace host::sim
