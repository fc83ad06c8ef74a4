// A replaceable service: the backend (or a test) installs the handler, callers on
// any thread take a copy of it under a lock and call the copy outside the lock,
// so a handler may block (a modal box) without holding up the others.
#pragma once
#include <mutex>
#include <utility>

namespace host {

template <class Handler>
class HandlerSlot {
  public:
    void Set(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    Handler Get() {
        std::lock_guard lock(mutex_);
        return handler_;
    }

  private:
    std::mutex mutex_;
    Handler handler_;
};

} // namespace host
