// A claim that at most one process per X display holds at a time. It is an
// advisory lock on a file named after the claim and the display (its host and
// number), in $XDG_RUNTIME_DIR when that is a directory of this user alone,
// else in a directory of this user alone under $TMPDIR (or /tmp). The kernel
// drops the lock when the holder ends, so a holder that crashes never leaves a
// stale claim behind; only a regular file of this user serves as the lock, so
// nobody else can hold or block it.
#pragma once
#include <string>

namespace host {

// True when this process now holds the claim (also when it held it already),
// false when another process holds it or the lock file cannot be used.
bool ClaimInstance(const char* name);

// Gives the claim back; nothing happens when this process does not hold it.
void ReleaseInstance(const char* name);

// The lock file a claim uses on the current display.
std::string InstanceLockPath(const char* name);

// Why a claim cannot be made, when it is not another holder: the directory or
// lock file and what is wrong with it. Empty when only a holder can stand in
// the way.
std::string InstanceClaimProblem(const char* name);

} // namespace host
