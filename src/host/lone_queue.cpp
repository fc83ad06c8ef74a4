#include "host/lone_queue.h"

#include <cerrno>
#include <deque>
#include <map>
#include <poll.h>
#include <vector>

namespace host {
namespace {

std::deque<QueuedMsg> gMessages;
std::map<int, std::function<void()>> gWatched;

// Calls every watch: each reads what it can without waiting. One may drop
// itself or another.
void CallWatches() {
    std::vector<int> fds;
    for (const auto& watched : gWatched)
        fds.push_back(watched.first);
    for (const int fd : fds) {
        const auto found = gWatched.find(fd);
        if (found == gWatched.end()) continue;
        const std::function<void()> ready = found->second;
        ready();
    }
}

} // namespace

bool PostLoneMessage(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    gMessages.push_back({window, msg, mp1, mp2});
    return true;
}

bool GetLoneMessage(QueuedMsg* out) {
    while (gMessages.empty()) {
        if (gWatched.empty()) return false;
        CallWatches();
        if (!gMessages.empty()) break;
        std::vector<pollfd> fds;
        for (const auto& [fd, ready] : gWatched)
            fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A socket that hung up would be ready for ever with nothing to read.
        for (const pollfd& p : fds)
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    }
    *out = gMessages.front();
    gMessages.pop_front();
    return true;
}

LoneWatch::LoneWatch(int fd, std::function<void()> ready) : fd_(fd) {
    gWatched[fd] = std::move(ready);
}

LoneWatch::~LoneWatch() {
    gWatched.erase(fd_);
}

} // namespace host
