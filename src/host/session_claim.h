// The one-copy claim of a Wayland session, which has no X server to hold it:
// a lock file in the session's runtime directory, named after the program and
// the session's display (the compositor's socket lives there too, so the
// directory is the session's by definition). The holder keeps the file open
// and locked, and writes into it where it takes requests; the kernel lets the
// lock go however the holder ends.
#pragma once
#include "host/instance.h"

#include <string>

namespace host::session {

// The lock file of the claim `name` in this session; empty outside a Wayland
// session or without a runtime directory.
std::string ClaimPath(const char* name);

bool Claim(const char* name);
void Release(const char* name);
std::string ClaimProblem(const char* name);
bool Publish(const char* name, const std::string& place, std::string* problem);
void Withdraw(const char* name);
ChannelLookup Find(const char* name, std::string* place);

} // namespace host::session
