#include "capture/take_picture.h"

#include "capture/capture_bitmap.h"
#include "host/bitmap.h"
#include "host/desktop.h"
#include "resources/ids.h"

#include <algorithm>

namespace {

void DrawPointer() {
    host::PointerImage pointer;
    host::Point at;
    if (!host::QueryPointerImage(&pointer) || !host::QueryDesktopPointerPos(&at)) return;
    const auto x = static_cast<std::int16_t>(at.x), y = static_cast<std::int16_t>(at.y);
    host::DrawPointerImage(CaptureBitmap.hpsMemory, pointer, {x - pointer.hotX, y - pointer.hotY});
}

CaptureRegionRecord WholeScreen() {
    const std::int16_t cx = CaptureBitmap.cxScreen, cy = CaptureBitmap.cyScreen;
    return {0, 0, cx - 1, cy - 1, cx, cy};
}

// The active window's frame clipped to the screen; none when no pel of it is
// on the screen (or there is no active window).
std::optional<CaptureRegionRecord> ActiveWindow() {
    host::Rect frame;
    if (!host::QueryActiveWindowFrame(&frame)) return std::nullopt;
    return FrameOnScreen(frame);
}

} // namespace

std::optional<CaptureRegionRecord> FrameOnScreen(const host::Rect& frame) {
    const std::int32_t left = std::max(frame.left, 0), bottom = std::max(frame.bottom, 0);
    const std::int32_t right = std::min<std::int32_t>(frame.right, CaptureBitmap.cxScreen);
    const std::int32_t top = std::min<std::int32_t>(frame.top, CaptureBitmap.cyScreen);
    if (right <= left || top <= bottom) return std::nullopt;
    return CaptureRegionRecord{left,
                               bottom,
                               right - 1,
                               top - 1,
                               static_cast<std::int16_t>(right - left),
                               static_cast<std::int16_t>(top - bottom)};
}

bool TakePicture(const Settings& s) {
    LoadCaptureColours();
    if (!host::CopyScreenToBitmap(CaptureBitmap.hpsMemory)) return false;
    if (s.MousePtr) DrawPointer();
    return true;
}

std::optional<CaptureRegionRecord> CutRegion(const Settings& s) {
    if (!s.Partial.Is(GrabMode::ActiveWindow)) return WholeScreen();
    return ActiveWindow();
}
