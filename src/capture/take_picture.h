// The first steps of every grab, apart from the window that asked for it: the
// whole screen into CaptureBitmap with the pointer drawn in, and the region of
// a full-screen or active-window grab.
#pragma once
#include "capture/capture_bitmap.h"
#include "host/types.h"
#include "settings/settings.h"

#include <optional>

// Copies the whole screen into CaptureBitmap with the display's colours as
// they are now, and draws the pointer into the copy when s.MousePtr is set.
// False when the screen could not be read.
bool TakePicture(const Settings& s);

// The full screen, or for an active-window grab that window's frame clipped
// to the screen; none when no pel of an active window is on the screen (or
// there is none).
std::optional<CaptureRegionRecord> CutRegion(const Settings& s);

// A window's frame clipped to the screen; none when no pel of it is on the
// screen.
std::optional<CaptureRegionRecord> FrameOnScreen(const host::Rect& frame);
