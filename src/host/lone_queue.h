// A message queue for a process that opens no window (the one-shot grab):
// what the input hooks post waits here in order, and while the queue waits
// for a message, the sockets watched through it are read. Main thread only.
#pragma once
#include "host/window.h"

#include <functional>
#include <memory>

namespace host {

// Queues the message; the window is not looked at (there is none). The form
// of a PostFunction, so that the input hooks can post through it.
bool PostLoneMessage(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2);

// The next message, waiting for one; false when none can come (the queue is
// empty and nothing is watched, or a watched socket failed).
bool GetLoneMessage(QueuedMsg* out);

// Calls `ready` whenever fd has something to read while GetLoneMessage
// waits, and once before each wait for what the socket's reader holds
// already (Xlib reads ahead); until the watch is dropped.
class LoneWatch {
  public:
    LoneWatch(int fd, std::function<void()> ready);
    ~LoneWatch();
    LoneWatch(const LoneWatch&) = delete;
    LoneWatch& operator=(const LoneWatch&) = delete;

  private:
    int fd_;
};

} // namespace host
