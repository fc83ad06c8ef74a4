// A claim that at most one process per X display holds at a time. It is an
// advisory lock on a file named after the claim and the display, in
// $XDG_RUNTIME_DIR (or /tmp); the kernel drops it when the holder ends, so a
// holder that crashes never leaves a stale claim behind.
#pragma once
#include <string>

namespace host {

// True when this process now holds the claim (also when it held it already),
// false when another process holds it or the lock file cannot be opened.
bool ClaimInstance(const char* name);

// Gives the claim back; nothing happens when this process does not hold it.
void ReleaseInstance(const char* name);

// The lock file a claim uses on the current display.
std::string InstanceLockPath(const char* name);

} // namespace host
