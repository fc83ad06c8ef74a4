// The first steps of every grab, apart from the window that asked for it: the
// whole screen into CaptureBitmap with the pointer drawn in, and the region of
// a full-screen, active-window or monitor grab.
#pragma once
#include "capture/capture_bitmap.h"
#include "host/desktop.h"
#include "host/types.h"
#include "settings/settings.h"

#include <cstddef>
#include <optional>
#include <vector>

// Copies the whole screen into CaptureBitmap with the display's colours as
// they are now, and draws the pointer into the copy when s.MousePtr is set.
// False when the screen could not be read. With `only` (in the screen's
// coordinates), that region of the screen alone goes into a CaptureBitmap of
// its size.
bool TakePicture(const Settings& s, const CaptureRegionRecord* only = nullptr);

// The full screen, for an active-window grab that window's frame and for a
// monitor grab that monitor, clipped to the screen; none when no pel of an
// active window is on the screen (or there is none), or no such monitor is.
std::optional<CaptureRegionRecord> CutRegion(const Settings& s);

// A window's frame (right and top exclusive) clipped to the screen; none when
// no pel of it is on the screen.
std::optional<CaptureRegionRecord> FrameOnScreen(const host::Rect& frame);

// The screen's monitors as the desktop reports them; where it reports none,
// the whole screen as one (of CaptureBitmap's size).
std::vector<host::Monitor> ScreenMonitors();
// The index of the monitor that holds `at`, else of the one nearest to it (a
// point in a gap between monitors); the first of equals. 0 for an empty list.
std::size_t NearestMonitor(const std::vector<host::Monitor>& monitors, host::Point at);
// The index of the monitor under the pointer (or nearest to it); where the
// desktop cannot tell the pointer's position, of the one it names in its
// place, else 0.
std::size_t PointerMonitor(const std::vector<host::Monitor>& monitors);
// The monitor `which` names, clipped to the screen: empty for the one under
// the pointer (or nearest to it), a number from 1 in the desktop's order, else
// a name, case aside. None when there is no such monitor.
std::optional<CaptureRegionRecord> MonitorRegion(const char* which);
