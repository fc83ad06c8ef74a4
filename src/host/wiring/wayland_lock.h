// The Wayland update lock as a host service: the layer-shell overlay, its
// pointer and keys given to the input hooks. The window program and the
// one-shot grab differ only in how the overlay's socket is watched and where
// its input is posted.
#pragma once
#include "host/update_lock.h"
#include "host/wiring/x11_lock.h"

namespace host::wiring {

UpdateLockService WaylandUpdateLock(WatchFunction watch, PostFunction post);

} // namespace host::wiring
