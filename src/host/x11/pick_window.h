// Picking a window on an X display: the pointer grabbed with a cross-hair
// cursor, the frame taken from the root's child under the first button's
// press (the window manager's frame window, or the client itself without a
// manager), border included.
#pragma once
#include "host/window_pick.h"

namespace host::x11 {

PickResult PickTopLevelFrame(Rect* frame);

} // namespace host::x11
