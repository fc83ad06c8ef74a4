// The X11 update lock and the pointer's hiding as host services, for the
// window program and the one-shot grab alike; they differ only in how the
// lock's socket is watched and where its input is posted.
#pragma once
#include "host/input_hook.h"
#include "host/pointer.h"
#include "host/update_lock.h"
#include "host/wiring/backends.h"

namespace host::wiring {

using WatchFunction = std::function<std::unique_ptr<FdWatch>(int fd, std::function<void()> ready)>;

// The lock's input goes to the input hooks with `post`; `held` is told when
// a lock is taken (true) and when it goes (false).
UpdateLockService X11UpdateLock(WatchFunction watch, PostFunction post,
                                std::function<void(bool)> held = {});

PointerServices X11PointerServices();

// A key of the display to the input hooks, with where the pointer is.
void DeliverDesktopKey(std::uint16_t virtualKey, bool down, PostFunction post);

} // namespace host::wiring
