// Picking a window on a Wayland session: the frozen screen on the overlay,
// a cross-hair where the pointer is, and the press of the first button names
// a point; sway's tree tells the window shown there. No other compositor
// tells a client where its windows are, so elsewhere the pick is refused.
#pragma once
#include "host/window_pick.h"

#include <string>

namespace host::wayland {

// A window pick service (window_pick.h); *why says why one is unavailable.
PickResult PickOnOverlay(Rect* frame, std::string* why);

} // namespace host::wayland
