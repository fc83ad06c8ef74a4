// `glimsnap --grab`: one grab for scripts and key binders, without a window.
#pragma once

// True when the arguments hold "--grab".
bool AsksForOneGrab(int argc, char** argv);

// Hands the grab to a copy of the program running on the display when there
// is one, and waits until that copy has saved it; otherwise takes one grab
// with the profile and the other arguments as options and writes the
// selected file outputs. A file name among the words is grabbed here: that
// one file, its output from its extension. Either way each file's name is
// printed as it is done. Returns the exit status: 0 when every selected output was written
// and every name printed, 1 otherwise (the reason on standard error).
int GrabOnce(int argc, char** argv);
