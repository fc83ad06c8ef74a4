// File names as "glimsnap --grab" prints them, one a line.
#pragma once
#include <string>

// The name as it is, unless it holds what a terminal or a reader of lines
// would take for more than a name: a line end, an escape or another control
// character, or bytes that are no UTF-8. Such a name, and one that begins as
// the quoted form does, is given in the shell's $'...' form, which reads back
// to the same bytes.
std::string PrintedName(const std::string& name);
