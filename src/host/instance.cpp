#include "host/instance.h"

#include "host/error_text.h"
#include "host/session_key.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace host {
namespace {

std::mutex gClaimMutex;
std::map<std::string, int> gClaims; // claim name -> open lock file

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string FileNameSafe(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
        if (!plain) c = '_';
    }
    return out;
}

// The display's host and number as parsed: ":61", ":61.0", "unix:61" and
// ":061" are one display.
std::string DisplayKey() {
    // A Wayland session's desktop is its compositor, whatever X server it runs.
    if (std::string wayland = WaylandSessionKey(); !wayland.empty()) return wayland;
    const char* env = std::getenv("DISPLAY");
    std::string_view display = env && *env ? env : "";
    if (display.empty()) return "none";
    // "unix/:0" and "local/:0" name the local socket as ":0" does.
    for (std::string_view protocol : {"unix/", "local/"})
        if (display.starts_with(protocol)) display.remove_prefix(protocol.size());
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return FileNameSafe(display);
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.')); // the screen does not count
    if (!AllDigits(number)) return FileNameSafe(display);
    while (number.size() > 1 && number.front() == '0')
        number.remove_prefix(1);
    std::string host(display.substr(0, colon));
    for (char& c : host)
        c = Lower(c);
    if (host == "unix") host.clear(); // the local socket, as with no host
    return FileNameSafe(host) + "_" + std::string(number);
}

std::string Uid() {
    return std::to_string(::getuid());
}

// A directory nobody else can put files in or reach ours through.
bool Private(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is set to an absolute path, else empty.
std::string RuntimeDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime == '/' ? runtime : "";
}

// Ours alone, made on demand where the runtime directory cannot serve.
std::string PrivateDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    return base + "/glimmet-" + Uid();
}

std::string Directory() {
    const std::string runtime = RuntimeDirectory();
    struct stat st {};
    if (!runtime.empty() && ::stat(runtime.c_str(), &st) == 0 && Private(st)) return runtime;
    return PrivateDirectory();
}

std::string FileName(const char* name) {
    return std::string(name) + "-" + Uid() + "-" + DisplayKey() + ".lock";
}

// Opens the runtime directory when it is ours alone, else -1.
int OpenRuntimeDirectory() {
    const std::string runtime = RuntimeDirectory();
    if (runtime.empty()) return -1;
    const int fd = ::open(runtime.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && Private(st)) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Opens (making it when missing) the private directory; -1 and *problem on failure.
int OpenPrivateDirectory(std::string* problem) {
    const std::string path = PrivateDirectory();
    const bool made = ::mkdir(path.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
        *problem = "the directory " + path + " cannot be made: " + ErrorText(errno);
        return -1;
    }
    // Not through a link: whoever made the link would choose the directory.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        std::string why = ErrorText(error);
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            why = "it is a symbolic link";
        else if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            why = "it is not a directory";
        *problem = "the directory " + path + " cannot be used: " + why;
        return -1;
    }
    if (made) ::fchmod(fd, 0700); // whatever the umask took away or left
    struct stat st {};
    const char* wrong = nullptr;
    if (::fstat(fd, &st) != 0)
        wrong = "its owner cannot be read";
    else if (st.st_uid != ::getuid())
        wrong = "it belongs to another user";
    else if ((st.st_mode & 077) != 0)
        wrong = "other users can reach it";
    if (wrong) {
        ::close(fd);
        *problem = "the directory " + path + " cannot be used: " + wrong;
        return -1;
    }
    return fd;
}

// The lock file of the claim, opened for reading and writing: a regular file
// of this user in a directory that only this user reaches. -1 on failure, with
// *problem telling why.
int OpenLockFile(const char* name, std::string* problem) {
    int dir = OpenRuntimeDirectory();
    const std::string dirPath = dir >= 0 ? RuntimeDirectory() : PrivateDirectory();
    if (dir < 0) dir = OpenPrivateDirectory(problem);
    if (dir < 0) return -1;
    const std::string file = FileName(name);
    // Close-on-exec: a command the program starts must not keep the claim alive.
    // Not blocking: a FIFO in its place must not hang the start.
    const int fd =
        ::openat(dir, file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    const int error = errno;
    struct stat st {};
    const bool exists = ::fstatat(dir, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dir);
    if (fd < 0) {
        if (!exists)
            *problem = "the directory " + dirPath + " cannot hold the lock file " + file + ": " +
                       ErrorText(error);
        else
            *problem =
                "the lock file " + dirPath + "/" + file + " cannot be opened: " +
                (S_ISLNK(st.st_mode) ? std::string("it is a symbolic link") : ErrorText(error));
        return -1;
    }
    const char* wrong = nullptr;
    if (::fstat(fd, &st) != 0)
        wrong = "its owner cannot be read";
    else if (!S_ISREG(st.st_mode))
        wrong = "it is not a regular file";
    else if (st.st_uid != ::getuid())
        wrong = "it belongs to another user";
    if (wrong) {
        ::close(fd);
        *problem = "the lock file " + dirPath + "/" + file + " cannot be used: " + wrong;
        return -1;
    }
    return fd;
}

} // namespace

std::string InstanceLockPath(const char* name) {
    return Directory() + "/" + FileName(name);
}

bool ClaimInstance(const char* name) {
    std::lock_guard lock(gClaimMutex);
    if (gClaims.count(name)) return true;
    std::string problem;
    const int fd = OpenLockFile(name, &problem);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    gClaims[name] = fd;
    return true;
}

std::string InstanceClaimProblem(const char* name) {
    std::lock_guard lock(gClaimMutex);
    if (gClaims.count(name)) return "";
    std::string problem;
    const int fd = OpenLockFile(name, &problem);
    if (fd >= 0) ::close(fd); // another description: a lock of ours would not go with it
    return problem;
}

void ReleaseInstance(const char* name) {
    std::lock_guard lock(gClaimMutex);
    const auto it = gClaims.find(name);
    if (it == gClaims.end()) return;
    ::flock(it->second, LOCK_UN);
    ::close(it->second);
    gClaims.erase(it);
}

} // namespace host
