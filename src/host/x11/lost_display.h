// The display going away while the program runs: Xlib's default is to exit
// with the save worker still writing, which can leave a half-written file and
// run destructors under a live thread.
#pragma once

namespace host::x11 {

// From now on a connection to the display that breaks, on any thread, ends
// the process with status 1 after removing the unfinished files. Process-wide;
// replaces the handler the toolkit installed.
void EndWhenDisplayIsLost();

} // namespace host::x11
