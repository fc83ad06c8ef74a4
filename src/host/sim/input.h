// Scripted input on the simulated desktop: events handed to the installed
// input hooks the way the desktop hands them, posting through the host's
// PostMessage. Call on the thread that owns the windows (the backend
// delivers there too). Each returns true when a hook consumed the event.
#pragma once
#include "host/input_hook.h"

namespace host::sim {

bool KeyDown(VirtualKey key);
bool KeyUp(VirtualKey key);
// Down and up; true when either was consumed.
bool PressKey(VirtualKey key);
// Moves the simulated pointer there and reports the move.
bool MovePointer(Point to);
bool ButtonDown(std::uint16_t button);
bool ButtonUp(std::uint16_t button);

} // namespace host::sim
