#include "host/files.h"

#include <unistd.h>

namespace host {

void CurrentDirectory(char* buffer, std::size_t size) {
    if (size == 0) return;
    // getcwd fails with ERANGE rather than cut the path; the kernel also marks a
    // removed directory "(unreachable)", which names no directory either.
    if (!getcwd(buffer, size) || buffer[0] != '/') buffer[0] = '\0';
}

std::string ParentDirectory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace host
