#include "host/replacing_file.h"

#include "host/files.h"
#include "host/unfinished_files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr int kSuffix = 6;

std::string TempPrefix(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    return "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
}

bool IsTempName(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + kSuffix || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes what files of this user that were killed midway left behind. A
// temporary whose lock can be taken has no writer any more.
void RemoveStaleTemporaries(const std::string& dir, const std::string& target) {
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    const int listFd = dup(dirFd);
    DIR* listing = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (listing == nullptr) {
        if (listFd >= 0) close(listFd);
        close(dirFd);
        return;
    }
    const std::string prefix = TempPrefix(target);
    while (const dirent* e = readdir(listing)) {
        const std::string entry = e->d_name;
        if (!IsTempName(entry, prefix)) continue;
        const int fd = openat(dirFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(held, named))
            unlinkat(dirFd, entry.c_str(), 0);
        close(fd);
    }
    closedir(listing);
    close(dirFd);
}

// Six characters no one can guess, so that nobody can have made the name first.
std::string Suffix() {
    static constexpr char kChars[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    unsigned char bytes[kSuffix];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Early in boot: not secret, but O_EXCL still refuses any name taken.
        static std::atomic<unsigned long> counter{0};
        unsigned long v = static_cast<unsigned long>(
                              std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          (static_cast<unsigned long>(getpid()) << 20) ^ counter++;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(v);
            v = v * 6364136223846793005ul + 1442695040888963407ul;
            b ^= static_cast<unsigned char>(v >> 56);
        }
    }
    std::string s(kSuffix, '0');
    for (int i = 0; i < kSuffix; ++i)
        s[std::size_t(i)] = kChars[bytes[i] % (sizeof kChars - 1)];
    return s;
}

// Puts `from` at `to` unless something is there already. A file system
// without the kernel's no-replace rename still refuses a taken name to link().
int RenameWithoutReplacing(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (link(from, to) != 0) return -1;
    unlink(from);
    return 0;
}

} // namespace

ReplacingFile::~ReplacingFile() {
    Discard();
}

bool ReplacingFile::Create(const std::string& target, unsigned mode) {
    Discard();
    // A file this process may not write stays as it is: opening it would refuse.
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    const std::string dir = ParentDirectory(target);
    RemoveStaleTemporaries(dir, target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = dir + "/" + TempPrefix(target) + Suffix();
        // Marked before it exists: no moment where it is there and unmarked.
        mark_ = UnfinishedFile(temp_.c_str());
        fd_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   static_cast<mode_t>(mode));
        if (fd_ < 0) {
            const int error = errno;
            FinishedFile(mark_);
            mark_ = -1;
            temp_.clear();
            errno = error;
            if (error == EEXIST) continue;
            return false;
        }
        // Another file's clean-up may have taken the temporary before the
        // lock; then it also removes it, and a new one is made.
        struct stat held, named;
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && fstat(fd_, &held) == 0 &&
            lstat(temp_.c_str(), &named) == 0 && SameFile(held, named)) {
            target_ = target;
            return true;
        }
        Close();
    }
    errno = EEXIST;
    return false;
}

void ReplacingFile::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    FinishedFile(mark_);
    mark_ = -1;
    temp_.clear();
}

bool ReplacingFile::Commit(bool durable, bool replace) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if ((durable && fsync(fd_) != 0) ||
        (replace ? rename(temp_.c_str(), target_.c_str())
                 : RenameWithoutReplacing(temp_.c_str(), target_.c_str())) != 0) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    Close(); // the lock goes with it, after the rename
    if (durable) {
        const int dirFd =
            open(ParentDirectory(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            fsync(dirFd); // the rename itself survives a crash
            close(dirFd);
        }
    }
    return true;
}

void ReplacingFile::Discard() {
    if (fd_ < 0) return;
    unlink(temp_.c_str());
    Close();
}

} // namespace host
