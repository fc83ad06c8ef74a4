// The desktop for a run that opens no window: the screen, its colour format
// and the pointer, without the windowing backend (no toolkit is started).
#pragma once

namespace host {

// Installs the desktop services and the display format of the display named
// by DISPLAY. False when it cannot be opened.
bool OpenDesktopWithoutWindows();

} // namespace host
