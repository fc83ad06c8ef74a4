#include "host/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace host {
namespace {

std::mutex gClaimMutex;
std::map<std::string, int> gClaims; // claim name -> open lock file

// ":0", ":0.1" and "unix:0" name the same display; the screen number does not count.
std::string DisplayKey() {
    const char* env = std::getenv("DISPLAY");
    std::string display = (env && *env) ? env : "none";
    const auto colon = display.rfind(':');
    if (colon != std::string::npos) {
        const auto dot = display.find('.', colon);
        if (dot != std::string::npos) display.erase(dot);
        if (display.compare(0, colon, "unix") == 0) display.erase(0, colon);
    }
    for (char& c : display) {
        const bool plain =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        if (!plain) c = '_';
    }
    return display;
}

std::string LockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return runtime;
    return "/tmp";
}

std::string LockPath(const char* name) {
    return LockDirectory() + "/" + name + "-" + std::to_string(::getuid()) + "-" + DisplayKey() +
           ".lock";
}

} // namespace

std::string InstanceLockPath(const char* name) {
    return LockPath(name);
}

bool ClaimInstance(const char* name) {
    std::lock_guard lock(gClaimMutex);
    if (gClaims.count(name)) return true;
    const std::string path = LockPath(name);
    // Close-on-exec: a command the program starts must not keep the claim alive.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    gClaims[name] = fd;
    return true;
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
