// The picture a grab takes, apart from the window that asked for it: the
// whole screen into CaptureBitmap, the pointer drawn in, and the region of a
// full-screen or active-window grab.
#pragma once
#include "settings/settings.h"

// Copies the whole screen into CaptureBitmap with the display's colours as
// they are now, and draws the pointer into the copy when s.MousePtr is set.
// False when the screen could not be read.
bool TakePicture(const Settings& s);

// Sets CaptureRegion to the full screen, or for an active-window grab to that
// window's frame clipped to the screen. False when no pel of an active window
// is on the screen (or there is none).
bool ChooseRegion(const Settings& s);
