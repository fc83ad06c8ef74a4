// Files and directories of the process.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// The process's current directory into buffer (size bytes, terminating zero
// included), without a trailing "/" except at the root. When the directory is
// unknown, or longer than the buffer holds, buffer is left empty, which stands
// for the current directory: a cut path would name another directory.
void CurrentDirectory(char* buffer, std::size_t size);

// The directory that holds path: "." for a bare name, "/" for one at the root.
std::string ParentDirectory(const std::string& path);

// Whether something is at path: a file, a directory, a link (one that leads
// nowhere too). False when the name cannot be looked at (a missing or
// unreadable directory): a file made there fails by itself.
bool NameTaken(const std::string& path);

// Creates the missing directories of path, each 0700 (they hold the user's
// own files: settings, captures). False, with errno set, when one cannot be
// made or a file stands in the way.
bool MakeDirectories(const std::string& path);

// The user's home: $HOME when it is an absolute path, else the password
// entry's; empty when there is neither.
std::string HomeDirectory();

// A base directory of the XDG rules: $variable when it is an absolute path,
// else underHome in the home ("/.config", "/.local/state"); empty without
// either.
std::string XdgDirectory(const char* variable, const char* underHome);

// Where the desktop keeps the user's pictures: XDG_PICTURES_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (what xdg-user-dir reads), else ~/Pictures.
// Empty without a home.
std::string PicturesDirectory();

} // namespace host
