#include "host/clipboard_server.h"

#include "host/bitmap.h"
#include "host/error_text.h"
#include "host/file_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace host {
namespace {

// The server finds the picture at fd 3 and reports at fd 4; nothing else is
// open in it but /dev/null as its standard streams.
constexpr int kPictureFd = 3;
constexpr int kReportFd = 4;
constexpr int kFirstFreeFd = 5;
constexpr char kServerMark[] = "GLIMSNAP_CLIPBOARD_SERVER";
// A server that neither owns the clipboard nor fails by then is stuck (a
// display that answers nothing): given up, not waited for.
constexpr auto kReportWait = std::chrono::seconds(30);
constexpr std::size_t kReportMax = 4096;

pid_t gServer = 0;

struct Header {
    std::int32_t width, height, bitCount;
    std::uint32_t colours;
    std::uint64_t lines;
};

bool ReadAll(int fd, void* data, std::size_t n) {
    auto* at = static_cast<std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t done = ::read(fd, at, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        at += done;
        n -= std::size_t(done);
    }
    return true;
}

// The picture in an anonymous file, read from its start; -1 with *why.
int PictureFile(const ClipboardPicture& p, std::string* why) {
    const int fd = ::memfd_create("glimsnap-clipboard", MFD_CLOEXEC);
    if (fd < 0) {
        *why = "no memory for the clipboard's picture: " + ErrorText(errno);
        return -1;
    }
    const Header h{p.width, p.height, p.bitCount, std::uint32_t(p.colours.size()),
                   std::uint64_t(p.lines.size())};
    if (WriteAll(fd, &h, sizeof h) &&
        WriteAll(fd, p.colours.data(), p.colours.size() * sizeof(Rgb)) &&
        WriteAll(fd, p.lines.data(), p.lines.size()) && ::lseek(fd, 0, SEEK_SET) == 0)
        return fd;
    *why = "no memory for the clipboard's picture: " + ErrorText(errno ? errno : ENOSPC);
    ::close(fd);
    return -1;
}

// fd moved above the numbers the server is given, so that placing one of
// them cannot overwrite another.
int Above(int fd) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeFd);
    ::close(fd);
    return moved;
}

// Started detached: a session of its own, default signals, nothing open
// but what it is handed.
bool Spawn(int pictureFd, int reportFd, pid_t* pid, std::string* why) {
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&files, pictureFd, kPictureFd);
    posix_spawn_file_actions_adddup2(&files, reportFd, kReportFd);
    posix_spawn_file_actions_addclosefrom_np(&files, kFirstFreeFd);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, kServerMark, sizeof kServerMark - 1) != 0) env.push_back(*e);
    std::string mark = std::string(kServerMark) + "=1";
    env.push_back(mark.data());
    env.push_back(nullptr);
    char name[] = "glimsnap-clipboard";
    char* argv[] = {name, nullptr};
    const int error = ::posix_spawn(pid, "/proc/self/exe", &files, &attr, argv, env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) *why = "the clipboard's server could not be started: " + ErrorText(error);
    return error == 0;
}

// What the server says: "1" once it owns the clipboard, "0" and the reason
// otherwise; nothing when it ended first or said nothing in time.
std::string ReadReport(int fd, bool* timedOut) {
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + kReportWait;
    *timedOut = false;
    while (report.size() < kReportMax) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            *timedOut = true;
            break;
        }
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buffer, std::size_t(n));
    }
    return report;
}

void EndServer(pid_t pid) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool ServeClipboardApart(const ClipboardPicture& picture, std::string* why) {
    if (picture.width == 0) {
        if (gServer > 0) EndServer(gServer);
        gServer = 0;
        return true;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        *why = "the clipboard's server could not be started: " + ErrorText(errno);
        return false;
    }
    const int reportRead = pipeFds[0];
    const int reportWrite = Above(pipeFds[1]);
    const int pictureFd = PictureFile(picture, why);
    const int pictureAbove = pictureFd >= 0 ? Above(pictureFd) : -1;
    pid_t pid = 0;
    const bool started =
        reportWrite >= 0 && pictureAbove >= 0 && Spawn(pictureAbove, reportWrite, &pid, why);
    if (why->empty() && !started)
        *why = "the clipboard's server could not be started: " + ErrorText(errno);
    if (reportWrite >= 0) ::close(reportWrite);
    if (pictureAbove >= 0) ::close(pictureAbove);
    if (!started) {
        ::close(reportRead);
        return false;
    }
    bool timedOut = false;
    const std::string report = ReadReport(reportRead, &timedOut);
    ::close(reportRead);
    if (report == "1") {
        if (gServer > 0) EndServer(gServer);
        gServer = pid;
        return true;
    }
    EndServer(pid);
    if (!report.empty() && report[0] == '0')
        *why = report.substr(1);
    else if (timedOut)
        *why = "the clipboard's server took no clipboard in time";
    else
        *why = "the clipboard's server ended before it took the clipboard";
    return false;
}

bool StartedAsClipboardServer() {
    const char* mark = std::getenv(kServerMark);
    return mark && std::strcmp(mark, "1") == 0;
}

bool TakeServedPicture(ClipboardPicture* p) {
    // Programs the server starts (none) are no servers.
    ::unsetenv(kServerMark);
    // Started as /proc/self/exe, it would be listed as "exe".
    ::prctl(PR_SET_NAME, "glimsnap");
    struct stat st {};
    Header h{};
    bool ok = ::fstat(kPictureFd, &st) == 0 && ReadAll(kPictureFd, &h, sizeof h);
    const bool depthKnown =
        h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 24;
    ok = ok && depthKnown && h.width > 0 && h.height > 0 &&
         h.colours == (h.bitCount == 24 ? 0u : 1u << h.bitCount) &&
         h.lines == ScanLineBytes(h.bitCount == 24 ? 24 : 8, h.width) * std::uint64_t(h.height) &&
         std::uint64_t(st.st_size) == sizeof h + h.colours * sizeof(Rgb) + h.lines;
    if (ok) {
        p->width = h.width;
        p->height = h.height;
        p->bitCount = h.bitCount;
        p->colours.resize(h.colours);
        p->lines.resize(h.lines);
        ok = ReadAll(kPictureFd, p->colours.data(), h.colours * sizeof(Rgb)) &&
             ReadAll(kPictureFd, p->lines.data(), h.lines);
    }
    ::close(kPictureFd);
    return ok;
}

void ReportClipboardServed(const std::string& problem) {
    static bool reported = false;
    if (reported) return;
    reported = true;
    const std::string report = problem.empty() ? "1" : "0" + problem;
    WriteAll(kReportFd, report.data(), report.size());
    ::close(kReportFd);
}

} // namespace host
