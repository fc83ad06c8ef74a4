// The file a screenshot portal hands its picture over in. Every portal writes
// one per screenshot (in the home, its pictures directory or /tmp) and leaves
// it there; once read it is removed, where it is plainly the portal's: a
// regular file of this user with no other name, outside the directory the
// user saves into.
#pragma once
#include <string>

namespace host::wayland {

// The path a file: URI names, its percent escapes decoded; "" for another URI.
std::string PathOfFileUri(const std::string& uri);

// The file at `path`, open for reading (-1 with errno where it cannot be
// opened). *removable tells whether it was opened without following a link.
int OpenHandedFile(const std::string& path, bool* removable);

// Removes the file open as `fd` by the name `path`, where that name is still
// the same regular file of this user, it has no other name, and its directory
// is not `keepDir` (the current directory when empty). True when removed.
bool RemoveHandedFile(int fd, const std::string& path, const std::string& keepDir);

} // namespace host::wayland
