#include "host/wayland/portal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host::wayland {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int Hex(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

} // namespace

std::string PathOfFileUri(const std::string& uri) {
    constexpr char kFile[] = "file://";
    if (uri.rfind(kFile, 0) != 0) return {};
    std::string path;
    for (std::size_t i = sizeof kFile - 1; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && Hex(uri[i + 1]) >= 0 && Hex(uri[i + 2]) >= 0) {
            path += char(Hex(uri[i + 1]) * 16 + Hex(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    // A name with a NUL in it names no file.
    if (path.find('\0') != std::string::npos) return {};
    return path;
}

int OpenHandedFile(const std::string& path, bool* removable) {
    *removable = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
        *removable = true;
    } else if (errno == ELOOP) {
        // A link is read where it leads, and left alone.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    }
    return fd;
}

bool RemoveHandedFile(int fd, const std::string& path, const std::string& keepDir) {
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid() ||
        file.st_nlink != 1)
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return false;
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    struct stat named {
    }, in{}, keep{};
    // The name must still be that file, not a link put in its place since.
    bool ok = ::fstatat(dirFd, base.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISREG(named.st_mode) && SameFile(named, file) && ::fstat(dirFd, &in) == 0;
    // A file in the user's own output directory may be one of the user's.
    if (ok && ::stat(keepDir.empty() ? "." : keepDir.c_str(), &keep) == 0 && SameFile(in, keep))
        ok = false;
    ok = ok && ::unlinkat(dirFd, base.c_str(), 0) == 0;
    ::close(dirFd);
    return ok;
}

} // namespace host::wayland
