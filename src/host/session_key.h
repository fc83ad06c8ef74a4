// The Wayland display a process runs on, as a key for claims and channels
// that must be one per desktop session: the display's socket (WAYLAND_DISPLAY
// in XDG_RUNTIME_DIR, or a path of its own) is the session's by definition.
#pragma once
#include <string>

namespace host {

// "wayland-<name>-<hash of the socket's path>", fit for a file name; empty
// when the session names no Wayland display.
std::string WaylandSessionKey();

} // namespace host
