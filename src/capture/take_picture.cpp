#include "capture/take_picture.h"

#include "capture/capture_bitmap.h"
#include "host/bitmap.h"
#include "host/desktop.h"
#include "resources/ids.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Into a picture whose lower-left pel is the screen's `origin`.
void DrawPointer(host::Point origin) {
    host::PointerImage pointer;
    host::Point at;
    if (!host::QueryPointerImage(&pointer) || !host::QueryDesktopPointerPos(&at)) return;
    const auto x = static_cast<std::int16_t>(at.x - origin.x);
    const auto y = static_cast<std::int16_t>(at.y - origin.y);
    host::DrawPointerImage(CaptureBitmap.hpsMemory, pointer, {x - pointer.hotX, y - pointer.hotY});
}

CaptureRegionRecord WholeScreen() {
    const std::int16_t cx = CaptureBitmap.cxScreen, cy = CaptureBitmap.cyScreen;
    return {0, 0, cx - 1, cy - 1, cx, cy};
}

} // namespace

// A rectangle (right and top exclusive) clipped to the screen; none when no
// pel of it is on the screen.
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

namespace {

// The active window's frame clipped to the screen; none when no pel of it is
// on the screen (or there is no active window).
std::optional<CaptureRegionRecord> ActiveWindow() {
    host::Rect frame;
    if (!host::QueryActiveWindowFrame(&frame)) return std::nullopt;
    return FrameOnScreen(frame);
}

bool SameName(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A number from 1 that is all digits; 0 for anything else.
std::size_t MonitorNumber(const char* which) {
    std::size_t n = 0;
    for (const char* c = which; *c; ++c) {
        if (*c < '0' || *c > '9' || n > 1000) return 0;
        n = n * 10 + std::size_t(*c - '0');
    }
    return n;
}

// How far v lies outside low..high (high exclusive); 0 inside.
std::int64_t Outside(std::int32_t v, std::int32_t low, std::int32_t high) {
    if (v < low) return std::int64_t(low) - v;
    if (v >= high) return std::int64_t(v) - high + 1;
    return 0;
}

} // namespace

std::size_t NearestMonitor(const std::vector<host::Monitor>& monitors, host::Point at) {
    std::size_t best = 0;
    std::int64_t bestDistance = -1;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const host::Rect& r = monitors[i].area;
        const std::int64_t dx = Outside(at.x, r.left, r.right), dy = Outside(at.y, r.bottom, r.top);
        const std::int64_t distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::size_t PointerMonitor(const std::vector<host::Monitor>& monitors) {
    host::Point at;
    if (host::QueryDesktopPointerPos(&at)) return NearestMonitor(monitors, at);
    // Where the pointer cannot be seen: the one the desktop says stands in
    // for it, else the first.
    std::string name;
    if (host::QueryPointerMonitor(&name))
        for (std::size_t i = 0; i < monitors.size(); ++i)
            if (SameName(monitors[i].name, name.c_str())) return i;
    return 0;
}

std::vector<host::Monitor> ScreenMonitors() {
    std::vector<host::Monitor> monitors;
    if (host::QueryMonitors(&monitors)) return monitors;
    // A desktop that cannot tell its monitors apart shows the screen on one.
    return {host::Monitor{{0, 0, CaptureBitmap.cxScreen, CaptureBitmap.cyScreen}, {}}};
}

std::optional<CaptureRegionRecord> MonitorRegion(const char* which) {
    const std::vector<host::Monitor> monitors = ScreenMonitors();
    if (*which == '\0') return FrameOnScreen(monitors[PointerMonitor(monitors)].area);
    const std::size_t number = MonitorNumber(which);
    if (number >= 1 && number <= monitors.size()) return FrameOnScreen(monitors[number - 1].area);
    for (const host::Monitor& m : monitors)
        if (!m.name.empty() && SameName(m.name, which)) return FrameOnScreen(m.area);
    return std::nullopt;
}

bool TakePicture(const Settings& s, const CaptureRegionRecord* only) {
    const host::CopyWish wish{s.MousePtr != 0, s.Partial.Is(GrabMode::Partial), s.szOutPath};
    if (only) {
        LoadCaptureColours();
        if (!host::CopyScreenAreaToBitmap(
                CaptureBitmap.hpsMemory,
                host::Rect{only->xLeft, only->yBottom, only->xRight + 1, only->yTop + 1}, wish))
            return false;
        if (s.MousePtr) DrawPointer({only->xLeft, only->yBottom});
        return true;
    }
    // The screen as it is now; one that changed while it was copied gave a
    // copy of neither layout, and is copied again.
    for (int tries = 0; tries < 3; ++tries) {
        if (!FollowScreenSize()) return false;
        LoadCaptureColours();
        const bool copied = host::CopyScreenToBitmap(CaptureBitmap.hpsMemory, wish);
        if (!BitmapHasScreenSize()) continue;
        if (!copied) return false;
        if (s.MousePtr) DrawPointer({});
        return true;
    }
    return false;
}

std::optional<CaptureRegionRecord> CutRegion(const Settings& s) {
    if (s.Partial.Is(GrabMode::ActiveWindow)) return ActiveWindow();
    if (s.Partial.Is(GrabMode::Monitor)) return MonitorRegion(s.szMonitor);
    return WholeScreen();
}
