#include "host/request_channel.h"

#include "host/error_text.h"
#include "host/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace host {
namespace {

constexpr char kRequest[] = "GRAB\n";
constexpr char kTaken[] = "OK\n";
// A peer that connects and says nothing must not hold the channel up for long.
constexpr int kPeerTimeoutMs = 2000;
// The holder posts the request and answers at once; this is only for a holder
// that hangs.
constexpr int kAnswerTimeoutMs = 5000;

struct Channel {
    int listener = -1;
    int wake[2] = {-1, -1};
    std::string path;
    std::thread thread;
};

std::mutex gChannelMutex;
Channel* gChannel = nullptr;

bool Address(const std::string& path, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::getuid();
}

// Reads until `want` bytes or a newline came, or the time ran out.
std::string ReadLine(int fd, int timeoutMs, std::size_t want) {
    std::string line;
    char buffer[16];
    while (line.size() < want && line.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, std::size_t(n));
    }
    return line;
}

void Serve(int connection, const std::function<void()>& onRequest) {
    // Only this user may ask; the directory already keeps others out.
    if (!SameUser(connection)) return;
    if (ReadLine(connection, kPeerTimeoutMs, sizeof kRequest - 1) != kRequest) return;
    onRequest();
    // A peer gone meanwhile must not end the program with SIGPIPE.
    [[maybe_unused]] const ssize_t n = ::send(connection, kTaken, sizeof kTaken - 1, MSG_NOSIGNAL);
}

void Listen(Channel* channel, std::function<void()> onRequest) {
    for (;;) {
        pollfd p[2] = {{channel->listener, POLLIN, 0}, {channel->wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        const int connection = ::accept4(channel->listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Serve(connection, onRequest);
        ::close(connection);
    }
}

// The directory must be this user's alone: nobody else may have made it.
bool PrivateDirectoryOf(const std::string& path, std::string* why) {
    const std::string dir = path.substr(0, path.rfind('/'));
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0)
        *why = "the directory " + dir + " cannot be used: " + ErrorText(errno);
    else if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        *why = "the directory " + dir + " is not this user's alone";
    else
        return true;
    return false;
}

void SetProblem(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
}

} // namespace

std::string RequestChannelPath(const char* name) {
    std::string path = InstanceLockPath(name);
    const std::size_t dot = path.rfind(".lock");
    if (dot != std::string::npos) path.erase(dot);
    return path + ".sock";
}

bool OpenRequestChannel(const char* name, std::function<void()> onRequest, std::string* problem) {
    std::lock_guard lock(gChannelMutex);
    if (gChannel) return true;
    auto channel = std::make_unique<Channel>();
    channel->path = RequestChannelPath(name);
    sockaddr_un address;
    std::string why;
    if (!Address(channel->path, &address)) {
        SetProblem(problem, "the socket name " + channel->path + " is too long");
        return false;
    }
    if (!PrivateDirectoryOf(channel->path, &why)) {
        SetProblem(problem, why);
        return false;
    }
    // Only a socket is replaced: one left by a holder that ended without
    // removing it (the claim is ours, so nobody listens on it).
    struct stat st {};
    if (::lstat(channel->path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            SetProblem(problem, channel->path + " is there and is not a socket");
            return false;
        }
        ::unlink(channel->path.c_str());
    }
    channel->listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (channel->listener < 0 ||
        ::bind(channel->listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
            0 ||
        ::listen(channel->listener, 8) != 0 || ::pipe2(channel->wake, O_CLOEXEC) != 0) {
        SetProblem(problem, "the socket " + channel->path + " cannot be made: " + ErrorText(errno));
        if (channel->listener >= 0) ::close(channel->listener);
        for (int fd : channel->wake)
            if (fd >= 0) ::close(fd);
        return false;
    }
    ::chmod(channel->path.c_str(), 0600);
    Channel* c = channel.get();
    c->thread = std::thread(Listen, c, std::move(onRequest));
    gChannel = channel.release();
    return true;
}

void CloseRequestChannel() {
    std::lock_guard lock(gChannelMutex);
    if (!gChannel) return;
    std::unique_ptr<Channel> channel(gChannel);
    gChannel = nullptr;
    // Gone first, so that a request from now on finds nobody rather than a
    // socket that no longer answers.
    ::unlink(channel->path.c_str());
    [[maybe_unused]] const ssize_t n = ::write(channel->wake[1], "x", 1);
    channel->thread.join();
    ::close(channel->listener);
    ::close(channel->wake[0]);
    ::close(channel->wake[1]);
}

RequestResult SendRequest(const char* name, std::string* problem) {
    const std::string path = RequestChannelPath(name);
    sockaddr_un address;
    if (!Address(path, &address)) return RequestResult::NoListener;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *problem = "no socket: " + ErrorText(errno);
        return RequestResult::Failed;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        // No socket, or one that nobody listens on any more (its holder ended).
        if (error == ENOENT || error == ECONNREFUSED || error == ENOTDIR)
            return RequestResult::NoListener;
        *problem = "the running copy cannot be reached at " + path + ": " + ErrorText(error);
        return RequestResult::Failed;
    }
    RequestResult result = RequestResult::Failed;
    if (!SameUser(fd))
        *problem = "the socket " + path + " belongs to another user";
    else if (::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) !=
             ssize_t(sizeof kRequest - 1))
        *problem = "the request could not be sent: " + ErrorText(errno);
    else if (ReadLine(fd, kAnswerTimeoutMs, sizeof kTaken - 1) != kTaken)
        *problem = "the running copy did not take the request";
    else
        result = RequestResult::Delivered;
    ::close(fd);
    return result;
}

} // namespace host
