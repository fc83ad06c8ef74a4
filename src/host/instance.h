// A claim that at most one process holds at a time for a screen of an X
// display: the selection <name>_S<screen> on the display's server, owned by a
// small window of the holder's. Only the display decides: the environment of
// either process (its runtime or temporary directories) plays no part, and
// the server gives the claim up when the holder's connection ends, however
// the holder ended. The owner window also tells where the holder takes
// requests (see request_channel.h).
#pragma once
#include <string>

namespace host {

// True when this process now holds the claim (also when it held it already),
// false when another process holds it or the display cannot be reached.
bool ClaimInstance(const char* name);

// Gives the claim back; nothing happens when this process does not hold it.
void ReleaseInstance(const char* name);

// Why a claim cannot be made, when it is not another holder: the display
// cannot be reached. Empty when only a holder can stand in the way.
std::string InstanceClaimProblem(const char* name);

// Tells others where this process takes requests for the claim, which it
// must hold; false with *problem otherwise.
bool PublishInstanceChannel(const char* name, const std::string& place, std::string* problem);
// Takes that back; nothing happens when this process does not hold the claim.
void WithdrawInstanceChannel(const char* name);

enum class ChannelLookup {
    Found,        // *place holds where the holder takes requests
    NoHolder,     // nobody holds the claim on this display
    NotPublished, // the holder takes no requests
    NoDisplay,    // the display cannot be reached
};
// Where the holder of the claim on the current display takes requests.
ChannelLookup FindInstanceChannel(const char* name, std::string* place);

} // namespace host
