// The desktop for a run that opens no window: the screen, its colour format,
// the pointer and the update lock, without the windowing backend (no toolkit
// is started). The lock's input waits in the lone queue (lone_queue.h).
#pragma once

namespace host {

// Installs the desktop services and the display format of the display named
// by DISPLAY. False when it cannot be opened.
bool OpenDesktopWithoutWindows();

} // namespace host
