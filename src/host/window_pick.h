// Picking a window with the pointer: a cross pointer until the next press of
// the first button, which names the window under it. What is taken is its
// frame as the window manager draws it (the top-level window on the
// desktop), or the whole screen where the press was on no window.
#pragma once
#include "host/types.h"

#include <functional>

namespace host {

enum class PickResult {
    Picked,
    Cancelled,   // Esc, or the second button
    Unavailable, // no desktop, or another program holds the pointer
};

// The frame in the program's coordinates (right and top exclusive).
using WindowPickService = std::function<PickResult(Rect* frame)>;
void SetWindowPickService(WindowPickService service);

PickResult PickWindowFrame(Rect* frame);

} // namespace host
