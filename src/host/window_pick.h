// Picking a window with the pointer: a cross pointer until the next press of
// the first button, which names the window under it. What is taken is its
// frame as the window manager draws it (the top-level window on the
// desktop), or the whole screen where the press was on no window.
#pragma once
#include "host/types.h"

#include <functional>
#include <string>

namespace host {

enum class PickResult {
    Picked,
    Cancelled,   // Esc, or the second button
    Unavailable, // no desktop, another program holds the pointer, or the
                 // desktop cannot tell which window is where
};

// The frame in the program's coordinates (right and top exclusive). Where it
// is unavailable for a reason of the desktop's, *why may say it.
using WindowPickService = std::function<PickResult(Rect* frame, std::string* why)>;
void SetWindowPickService(WindowPickService service);

PickResult PickWindowFrame(Rect* frame, std::string* why);

} // namespace host
