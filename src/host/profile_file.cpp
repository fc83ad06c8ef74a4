// Profiles on disk: where they live, reading them whole, replacing them atomically.
#include "host/error_text.h"
#include "host/file_calls.h"
#include "host/files.h"
#include "host/profile.h"
#include "host/replacing_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

bool Fail(Profile& profile, const std::string& file, const std::string& reason) {
    profile.failedFile = file;
    profile.failure = reason;
    return false;
}

// The file that a chain of links ends at, which need not exist yet. Writing
// there keeps the links, as dotfile managers want them. False with errno set
// when the chain cannot be followed.
bool FollowLinks(const std::string& path, std::string* target) {
    std::string at = path;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            *target = at;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = at;
            return true;
        }
        char link[4096];
        const ssize_t n = readlink(at.c_str(), link, sizeof link);
        if (n < 0) return false;
        if (n == static_cast<ssize_t>(sizeof link)) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string next(link, static_cast<std::size_t>(n));
        at = next.front() == '/' ? next : ParentDirectory(at) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// A profile the user made read-only is theirs to keep as it is.
bool ReadOnly(const std::string& path, const struct stat& st) {
    if (st.st_uid == geteuid()) return (st.st_mode & S_IWUSR) == 0;
    return access(path.c_str(), W_OK) != 0;
}

// A new profile is made as any new file of the user: 0666 less the umask.
// umask(2) reads it only by changing it for a moment, for every thread, so
// the kernel's report comes first.
mode_t NewFileMode() {
    unsigned mask = 0;
    bool found = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
    }
    if (!found) {
        const mode_t old = umask(077);
        umask(old);
        mask = old;
    }
    return 0666 & ~static_cast<mode_t>(mask);
}

std::string TooLarge() {
    return "it is larger than " + std::to_string(kProfileSizeLimit >> 20) +
           " MiB, too large for a profile";
}

} // namespace

std::string ProfileDirectory() {
    const std::string config = XdgDirectory("XDG_CONFIG_HOME", "/.config");
    return config.empty() ? "." : config;
}

bool OpenProfile(Profile& profile, const char* fileName) {
    return OpenProfileAt(profile, ProfileDirectory() + "/" + fileName);
}

bool OpenProfileAt(Profile& profile, const std::string& path) {
    profile = Profile{};
    profile.path = path;
    // Not blocking: a FIFO in the profile's place must not hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        profile.canWrite = errno == ENOENT;
        if (!profile.canWrite) Fail(profile, path, ErrorText(errno));
        return profile.canWrite;
    }
    std::string data;
    struct stat st;
    bool whole = fstat(fd, &st) == 0;
    if (!whole)
        Fail(profile, path, ErrorText(errno));
    else if (S_ISDIR(st.st_mode))
        whole = Fail(profile, path, ErrorText(EISDIR));
    else if (!S_ISREG(st.st_mode))
        whole = Fail(profile, path, "it is not a regular file");
    else if (st.st_size > static_cast<off_t>(kProfileSizeLimit))
        whole = Fail(profile, path, TooLarge());
    char chunk[65536];
    while (whole) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) whole = Fail(profile, path, ErrorText(errno));
        if (n <= 0) break;
        data.append(chunk, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the limit too.
        if (data.size() > kProfileSizeLimit) whole = Fail(profile, path, TooLarge());
    }
    close(fd);
    // Nothing of a file too large counts: the settings keep their defaults.
    if (data.size() > kProfileSizeLimit) data.clear();
    for (std::size_t start = 0; start < data.size();) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        profile.lines.emplace_back(data, start, end - start);
        start = end + 1;
    }
    profile.canWrite = whole;
    return whole;
}

bool CloseProfile(Profile& profile) {
    if (!profile.changed) return true;
    if (!profile.canWrite) return false; // the reason is the open's
    std::string target;
    if (!FollowLinks(profile.path, &target)) return Fail(profile, profile.path, ErrorText(errno));
    const std::string dir = ParentDirectory(target);
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return Fail(profile, target, "it is not a regular file");
    if (exists && ReadOnly(target, st)) return Fail(profile, target, "it is read-only");
    if (!MakeDirectories(dir)) return Fail(profile, target, dir + ": " + ErrorText(errno));

    std::string data;
    for (const std::string& line : profile.lines) {
        data += line;
        data += '\n';
    }
    ReplacingFile file;
    if (!file.Create(target, 0600)) return Fail(profile, target, ErrorText(errno));
    const mode_t mode = exists ? (st.st_mode & 07777) : NewFileMode();
    if (!WriteAll(file.Descriptor(), data.data(), data.size()) ||
        fchmod(file.Descriptor(), mode) != 0 || !file.Commit(true))
        return Fail(profile, target, ErrorText(errno));
    profile.changed = false;
    return true;
}

} // namespace host
