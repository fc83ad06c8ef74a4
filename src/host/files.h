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

} // namespace host
