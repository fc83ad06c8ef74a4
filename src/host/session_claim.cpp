#include "host/session_claim.h"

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

namespace host::session {
namespace {

std::mutex gMutex;
std::map<std::string, int> gHeld; // claim name -> its locked file

// The runtime directory when it is one of this user's own, as a session's is.
std::string RuntimeDirectory(std::string* problem) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (!dir || dir[0] != '/' || ::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (problem)
            *problem = std::string("the Wayland session's runtime directory \"") + (dir ? dir : "") +
                       "\" is no private directory of this user";
        return "";
    }
    return dir;
}

// Opens the claim's file, never through a link, and only a regular file of
// this user's.
int OpenClaimFile(const std::string& path, int flags, std::string* problem) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        if (problem) *problem = path + ": " + ErrorText(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        if (problem) *problem = path + ": not a file of this user's";
        ::close(fd);
        return -1;
    }
    return fd;
}

// The claim's file holds its holder's process id on the first line and, once
// published, where it takes requests on the second. The hot-key library and
// the program each carry this code: the library claims, the program
// publishes; they meet in the file.
bool WriteHolder(int fd, const std::string& place) {
    const std::string text = std::to_string(::getpid()) + "\n" + place;
    return ::ftruncate(fd, 0) == 0 &&
           ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

// Whether some process holds the lock of the open file.
bool Held(int fd) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return true;
}

std::string Contents(int fd) {
    char buffer[4096];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// This process's file of the claim, when it holds the claim: -1 otherwise.
int OwnClaimFile(const char* name, std::string* problem) {
    const std::string path = ClaimPath(name);
    const int fd = path.empty() ? -1 : OpenClaimFile(path, O_RDWR, nullptr);
    if (fd >= 0 && Held(fd)) {
        const std::string text = Contents(fd);
        if (text.substr(0, text.find('\n')) == std::to_string(::getpid())) return fd;
    }
    if (fd >= 0) ::close(fd);
    if (problem)
        *problem = "this program does not hold the claim " + std::string(name) + " of the session";
    return -1;
}

} // namespace

std::string ClaimPath(const char* name) {
    const std::string key = WaylandSessionKey();
    if (key.empty()) return "";
    const std::string dir = RuntimeDirectory(nullptr);
    if (dir.empty()) return "";
    return dir + "/" + name + "-" + std::to_string(::geteuid()) + "-" + key + ".lock";
}

bool Claim(const char* name) {
    std::lock_guard lock(gMutex);
    if (gHeld.count(name)) return true;
    const std::string path = ClaimPath(name);
    if (path.empty()) return false;
    const int fd = OpenClaimFile(path, O_RDWR | O_CREAT, nullptr);
    if (fd < 0) return false;
    // What an earlier holder wrote is no longer true.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteHolder(fd, "")) {
        ::close(fd);
        return false;
    }
    gHeld[name] = fd;
    return true;
}

void Release(const char* name) {
    std::lock_guard lock(gMutex);
    const auto held = gHeld.find(name);
    if (held == gHeld.end()) return;
    // Emptied first: a reader that opens it before the lock goes finds no place.
    if (::ftruncate(held->second, 0) != 0) {
        // The lock goes with the file all the same.
    }
    ::close(held->second);
    gHeld.erase(held);
}

std::string ClaimProblem(const char* name) {
    {
        std::lock_guard lock(gMutex);
        if (gHeld.count(name)) return "";
    }
    std::string problem;
    if (RuntimeDirectory(&problem).empty()) return problem;
    const int fd = OpenClaimFile(ClaimPath(name), O_RDWR | O_CREAT, &problem);
    if (fd < 0) return problem;
    ::close(fd);
    return "";
}

bool Publish(const char* name, const std::string& place, std::string* problem) {
    const int fd = OwnClaimFile(name, problem);
    if (fd < 0) return false;
    const bool written = WriteHolder(fd, place);
    if (!written) *problem = ClaimPath(name) + ": " + ErrorText(errno);
    ::close(fd);
    return written;
}

void Withdraw(const char* name) {
    const int fd = OwnClaimFile(name, nullptr);
    if (fd < 0) return;
    if (!WriteHolder(fd, "")) {
        // A reader then finds the old place, which no longer answers.
    }
    ::close(fd);
}

ChannelLookup Find(const char* name, std::string* place) {
    const std::string path = ClaimPath(name);
    if (path.empty()) return ChannelLookup::NoDisplay;
    const int fd = OpenClaimFile(path, O_RDONLY, nullptr);
    if (fd < 0) return ChannelLookup::NoHolder;
    const bool held = Held(fd);
    const std::string text = held ? Contents(fd) : "";
    ::close(fd);
    if (!held) return ChannelLookup::NoHolder;
    const std::size_t line = text.find('\n');
    *place = line == std::string::npos ? "" : text.substr(line + 1);
    return place->empty() ? ChannelLookup::NotPublished : ChannelLookup::Found;
}

} // namespace host::session
