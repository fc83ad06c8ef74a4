// The desktop for a run that opens no window: the screen, its colour format,
// the pointer and the update lock, without the windowing backend (no toolkit
// is started). The lock's input waits in the lone queue (lone_queue.h).
#pragma once
#include <string>

namespace host {

// Installs the desktop services and the display format of the session's
// desktop (its Wayland display, else its X display). False when it cannot be
// opened, *why then saying so.
bool OpenDesktopWithoutWindows(std::string* why);

} // namespace host
