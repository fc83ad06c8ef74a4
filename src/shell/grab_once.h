// `glimsnap --grab`: one grab for scripts and key binders, without a window.
#pragma once

// True when the arguments hold "--grab".
bool AsksForOneGrab(int argc, char** argv);

// Hands the grab to a copy of the program running on the display when there
// is one; otherwise takes one grab with the profile and the other arguments
// as options, writes the selected file outputs and prints each file's name.
// Returns the exit status: 0 when the request was delivered or every selected
// file was written, 1 otherwise (the reason on standard error).
int GrabOnce(int argc, char** argv);
