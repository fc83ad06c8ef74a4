// Starting the program when the user logs in, by the XDG autostart rule: a
// desktop entry in $XDG_CONFIG_HOME/autostart (default ~/.config/autostart),
// which every desktop that follows the rule starts at login.
#pragma once
#include <string>

namespace host {

struct LoginEntry {
    const char* id;        // the file's name without ".desktop"
    const char* name;      // Name=
    const char* comment;   // Comment=
    const char* arguments; // after the program in Exec, taken as they stand
};

// Where the entry of that id lives; empty without a home to put it in.
std::string LoginEntryPath(const char* id);

// The entry's text, Exec naming program quoted and escaped as desktop entries
// want. Empty when program holds what no entry can hold (a control character,
// bytes that are no UTF-8).
std::string LoginEntryText(const LoginEntry& entry, const std::string& program);

// Whether the entry is there.
bool StartsAtLogin(const char* id);

// Writes the entry for the running executable, whole or not at all, or
// removes it (an entry that is not there is no fault). False with *failure
// saying why in words for the user.
bool SetStartAtLogin(const LoginEntry& entry, bool on, std::string* failure);

} // namespace host
