#include "capture/capture_bitmap.h"

#include "host/screen.h"

#include <algorithm>
#include <cstdint>

CaptureBitmapRecord CaptureBitmap;
CaptureRegionRecord CaptureRegion;

namespace {
// A bitmap holds 1, 4, 8 or 24 bits per pel; other display depths are
// captured at the next of those (deeper than 8 bits as 24-bit colour).
std::int32_t BitmapDepthFor(std::int32_t displayBits) {
    if (displayBits <= 1) return 1;
    if (displayBits <= 4) return 4;
    if (displayBits <= 8) return 8;
    return 24;
}
} // namespace

void ChooseCaptureDepth(std::int16_t cxScreen, std::int16_t cyScreen, std::uint32_t b24Bit) {
    CaptureBitmap.cxScreen = cxScreen;
    CaptureBitmap.cyScreen = cyScreen;
    CaptureBitmap.cBitCount = b24Bit ? 24 : BitmapDepthFor(host::QueryDisplayBitCount());
    CaptureBitmap.lColors = CaptureBitmap.cBitCount <= 31 ? 1u << CaptureBitmap.cBitCount : 0u;
    CaptureRegion = {0, 0, cxScreen - 1, cyScreen - 1, cxScreen, cyScreen};
}

const char* CaptureTitleSuffix() {
    return CaptureBitmap.cBitCount == 24 ? kDepthSuffix : "";
}

void CreateCaptureBitmap() {
    CaptureBitmapRecord& c = CaptureBitmap;
    c.hdcMemory = host::OpenMemoryDc();
    c.hpsMemory = host::CreateMemoryPs(c.hdcMemory, c.cxScreen, c.cyScreen);

    host::BitmapHeader& h = c.bmiCapture.header;
    h = host::BitmapHeader{};
    // A negative size becomes 0 here; converted straight to unsigned, -1 would be 4294967295.
    h.width = static_cast<std::uint32_t>(std::max<std::int16_t>(c.cxScreen, 0));
    h.height = static_cast<std::uint32_t>(std::max<std::int16_t>(c.cyScreen, 0));
    h.bitCount = static_cast<std::uint16_t>(c.cBitCount);
    host::BitmapHeader12& h12 = c.bmiCapture12.header;
    h12 = host::BitmapHeader12{};
    h12.width = static_cast<std::uint16_t>(h.width);
    h12.height = static_cast<std::uint16_t>(h.height);
    h12.bitCount = h.bitCount;
    c.hbmCapture = host::CreateBitmap(c.hpsMemory, h);
    if (c.hbmCapture) host::SelectBitmap(c.hpsMemory, c.hbmCapture);
    LoadCaptureColours();
}

namespace {

bool ScreenSize(std::int32_t* cx, std::int32_t* cy) {
    return host::QueryScreenSize(cx, cy) && *cx > 0 && *cy > 0 && *cx <= INT16_MAX &&
           *cy <= INT16_MAX;
}

} // namespace

bool BitmapHasScreenSize() {
    std::int32_t cx = 0, cy = 0;
    return !ScreenSize(&cx, &cy) || (cx == CaptureBitmap.cxScreen && cy == CaptureBitmap.cyScreen);
}

bool FollowScreenSize() {
    CaptureBitmapRecord& c = CaptureBitmap;
    std::int32_t cx = 0, cy = 0;
    if (!ScreenSize(&cx, &cy) || (cx == c.cxScreen && cy == c.cyScreen))
        return c.hbmCapture != host::kNoBitmap;
    DestroyCaptureBitmap();
    c.cxScreen = static_cast<std::int16_t>(cx);
    c.cyScreen = static_cast<std::int16_t>(cy);
    CreateCaptureBitmap();
    const CaptureRegionRecord& r = CaptureRegion;
    if (r.xRight >= cx || r.yTop >= cy)
        CaptureRegion = {0, 0, cx - 1, cy - 1, c.cxScreen, c.cyScreen};
    return c.hbmCapture != host::kNoBitmap;
}

void LoadCaptureColours() {
    CaptureBitmapRecord& c = CaptureBitmap;
    host::Rgb real[256] = {};
    const std::int32_t n = host::QueryRealColours(0, 256, real);
    host::LoadColourTable(c.hpsMemory, 0, n, real);
    // Cut to the 256 entries of real, which a 24-bit capture's count would overrun.
    const std::uint32_t entries = std::min<std::uint32_t>(c.lColors, 256);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries past the n colours the display reported become black.
        const host::ColourEntry e =
            host::ToColourEntry(static_cast<std::int32_t>(i) < n ? real[i] : 0);
        c.bmiCapture.colours[i] = e;
        c.bmiCapture12.colours[i] = {e.blue, e.green, e.red};
    }
}

CapturePicture CurrentPicture() {
    return {CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture, CaptureBitmap.bmiCapture12};
}

void DestroyCaptureBitmap() {
    CaptureBitmapRecord& c = CaptureBitmap;
    if (c.hbmCapture) {
        // Deselected before it is deleted, and the presentation space goes before its device
        // context. The handles are cleared, so a later test of hbmCapture finds no picture.
        host::SelectBitmap(c.hpsMemory, host::kNoBitmap);
        host::DeleteBitmap(c.hbmCapture);
        c.hbmCapture = host::kNoBitmap;
    }
    host::DestroyPs(c.hpsMemory);
    c.hpsMemory = host::kNoPs;
    host::CloseDc(c.hdcMemory);
    c.hdcMemory = host::kNoDc;
}
