// The partial-screen selection: the user drags out or moves a rectangle on
// the frozen screen, and only that rectangle is saved.
#pragma once
#include "capture/capture_bitmap.h"
#include "host/window.h"

#include <optional>

// Runs the selection, starting from the last grab's region: the box the user
// takes, or none (cancelled, a box of no area, no update lock to be had). A
// close or quit arriving meanwhile ends it and is passed on.
std::optional<CaptureRegionRecord> SelectRegion(host::Hwnd hwndMain);

// The same selection for a process that opens no window (the one-shot
// grab): the input reaches it through the host's lone queue, by an input
// hook of its own instead of the hot-key library's. *locked tells whether the
// screen could be frozen at all.
std::optional<CaptureRegionRecord> SelectRegionAlone(bool* locked);
