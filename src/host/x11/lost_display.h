// The display going away while the program runs: Xlib's default is to exit
// with the save worker still writing, which can leave a half-written file and
// run destructors under a live thread.
#pragma once

namespace host::x11 {

// From now on a connection to the display that breaks, on any thread, ends
// the process with status 1 after removing the unfinished files; so does an
// exit while the display is gone (the window system's own way of ending when
// its connection breaks). Process-wide; replaces the handler the toolkit
// installed, so it comes after the toolkit's start.
void EndWhenDisplayIsLost();

} // namespace host::x11
