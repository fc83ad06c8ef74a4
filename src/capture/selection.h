// The partial-screen selection apart from where its input comes from: the
// window program's queue, fed by the hot-key library, or the one-shot grab's
// own queue, fed by its own input hook.
#pragma once
#include "capture/capture_bitmap.h"
#include "host/window.h"

#include <functional>
#include <optional>

struct SelectionInput {
    // The pointer, Enter and Esc go to the selection (true), or back to
    // where they went before (false).
    std::function<void(bool on)> route;
    // The next message; false ends the selection at once.
    std::function<bool(host::QueuedMsg*)> next;
    // A message that is none of the selection's; false ends the selection.
    std::function<bool(const host::QueuedMsg&)> other;
    // The window program posts a click outside the screen before the
    // selection starts, which the selection takes for its own.
    bool ownClickFirst = false;
    // Releasing the button that dragged out a box takes it, as a one-shot
    // grab from a script or a key binding wants.
    bool endOnRelease = false;
};

// Takes the update lock and runs the selection, starting from the last
// grab's region: the box the user takes, or none (cancelled, a box of no
// area, no update lock to be had, or ended by the input); *locked, when
// given, tells whether the lock was had. Where the desktop's own selection
// chose as the screen was copied, its choice is taken instead (*locked true).
std::optional<CaptureRegionRecord> RunSelection(const SelectionInput& input,
                                                bool* locked = nullptr);
