// The one off-screen image of the program, the size of the screen, and the
// region of it that the last grab chose. Writers only read it.
#pragma once
#include "host/bitmap.h"
#include <cstdint>

struct CaptureBitmapRecord {
    std::int16_t cxScreen = 0;
    std::int16_t cyScreen = 0;
    std::int32_t cBitCount = 0; // 1, 4, 8 or 24
    std::uint32_t lColors = 0;  // 2 to the power cBitCount
    host::Hdc hdcMemory = host::kNoDc;
    host::Hps hpsMemory = host::kNoPs; // what writers are given
    host::Hbm hbmCapture = host::kNoBitmap;
    host::BitmapInfo bmiCapture{};
    // The same block in the older layout, 12-byte header and 3-byte entries,
    // for the edition whose writers are given that one.
    host::BitmapInfo12 bmiCapture12{};
};
extern CaptureBitmapRecord CaptureBitmap;

// Bitmap coordinates: origin at the screen's lower-left corner, corners inclusive.
struct CaptureRegionRecord {
    std::int32_t xLeft = 0, yBottom = 0;
    std::int32_t xRight = 0, yTop = 0;
    std::int16_t cxRegion = 0, cyRegion = 0;
};
// The region of the last grab; the next selection starts from it.
extern CaptureRegionRecord CaptureRegion;

// What a save reads of the capture: the bitmap's presentation space and its
// colour block in both layouts, as they are when the save's job is made. The
// pels stay in the bitmap, which no grab changes while a save runs.
struct CapturePicture {
    host::Hps hps = host::kNoPs;
    host::BitmapInfo info{};
    host::BitmapInfo12 info12{};
};
CapturePicture CurrentPicture();

// Takes the screen size, chooses the depth (24 when b24Bit is set, else the
// display's, raised to the next depth a bitmap can hold) and sets the region
// to the whole screen. Called before CreateCaptureBitmap.
void ChooseCaptureDepth(std::int16_t cxScreen, std::int16_t cyScreen, std::uint32_t b24Bit);

// What the main window appends to its title for the chosen depth.
inline constexpr char kDepthSuffix[] = "  (24 bit RGB)";
const char* CaptureTitleSuffix(); // kDepthSuffix for a 24-bit capture, else ""

// Creates the memory device context, presentation space and bitmap, loads the
// display's real colours as its colour table and into bmiCapture. A failing
// step leaves its handle 0; nothing is reported.
void CreateCaptureBitmap();
void DestroyCaptureBitmap();

// The screen may change while the program runs (a mode switch, a monitor
// docked or undocked, an output added): where its size is no longer the
// bitmap's, CaptureBitmap is made again of the screen's size at the depth it
// has, and the region is kept where it still lies on the screen. False when
// no bitmap of the screen's size is there to copy into. Never while a save
// reads the bitmap.
bool FollowScreenSize();
// Whether the screen has the bitmap's size now (true where the desktop
// cannot tell its size).
bool BitmapHasScreenSize();

// Loads the display's real colours as they are now into the colour table and
// bmiCapture: an indexed display's colours change as programs allocate them,
// so each grab takes them afresh before it copies the screen.
void LoadCaptureColours();
