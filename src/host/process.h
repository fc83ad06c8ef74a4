// Running a command line through the system's command interpreter.
#pragma once
#include <string>
#include <vector>

namespace host {

// Runs `script` with /bin/sh and waits until it ends. Each of `arguments`
// reaches the script as one word after it ("$@"), whatever characters it
// holds: blanks, quotes, "$" or ";" are passed on, never run. Returns the
// command's exit status, or -1 when it could not be started or was killed.
int RunShellCommand(const std::string& script, const std::vector<std::string>& arguments);

} // namespace host
