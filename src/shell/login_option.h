// `glimsnap --autostart on|off`: the program starts at login, or no longer.
#pragma once
#include <cstdio>

// True when the arguments hold "--autostart"; *status is then the exit
// status: 0 done, 1 the entry could not be written or removed, 2 a value
// other than on or off, or other words beside it (the reason on err).
bool AnswerLoginOption(int argc, char** argv, int* status, std::FILE* out = stdout,
                       std::FILE* err = stderr);
