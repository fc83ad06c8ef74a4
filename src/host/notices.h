// What the host tells a user once on each desktop, and remembers having told:
// its state file, glimmet-host.ini in $XDG_STATE_HOME (default
// ~/.local/state), one section a notice, one key a desktop.
#pragma once
#include <string>

namespace host {

// The state file's place: $XDG_STATE_HOME when it is an absolute path, else
// $HOME/.local/state.
std::string StateFilePath();

// True the first time `notice` is asked for on `desktop` (a name such as
// XDG_CURRENT_DESKTOP gives, or the window manager's), and remembered so;
// false once told there. A state file that cannot be read or written keeps
// nothing: the notice comes at each start rather than never.
bool FirstNotice(const char* notice, const std::string& desktop);

} // namespace host
