// The monitors of the connection's screen, in the program's coordinates.
#pragma once
#include "host/desktop.h"
#include "host/x11/connection.h"

#include <vector>

namespace host::x11 {

// RandR 1.5's monitors (the active ones, the primary first as the server
// lists them), else Xinerama's screens, which have no names. False when the
// server has neither, or with GLIM_NO_RANDR=1 and GLIM_NO_XINERAMA=1 set.
bool ReadMonitors(Connection& x, std::vector<Monitor>* out);

} // namespace host::x11
