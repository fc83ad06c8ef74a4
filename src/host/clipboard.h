// The desktop's clipboard: opened by one user at a time, emptied, given a
// bitmap that it owns from then on, closed. The windowing backend offers what
// it holds to other programs; tests install a recorder.
#pragma once
#include "host/bitmap.h"
#include "host/types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace host {

// False while another user holds it open.
bool OpenClipboard();
// Drops what the clipboard holds (the caller must have it open).
bool EmptyClipboard();
// Puts the bitmap (selected into no space) on the clipboard as its picture;
// the clipboard owns it from then on and frees it. False, the bitmap staying
// the caller's, when the caller has the clipboard not open or the picture
// cannot be handed over.
bool SetClipboardBitmap(Hbm bitmap);
void CloseClipboard();

// What the backend is handed: bottom-up lines at 8 bits (index values of
// `colours`, 1- and 4-bit bitmaps widened) or 24 bits (blue, green, red),
// each padded to 4 bytes.
struct ClipboardPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitCount = 0; // 1, 4, 8 or 24: the bitmap's own depth
    std::vector<Rgb> colours;  // 2 to the power bitCount entries below 24 bits
    std::vector<std::uint8_t> lines;
};
// The backend's part: true when the clipboard now offers the picture; an
// empty picture (width 0) asks it to drop what it holds.
using ClipboardHandler = std::function<bool(const ClipboardPicture&)>;
void SetClipboardHandler(ClipboardHandler handler);

// For tests: another program holds the clipboard open while `held`.
void HoldClipboardElsewhere(bool held);

} // namespace host
