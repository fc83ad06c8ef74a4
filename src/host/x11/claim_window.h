// The claim's owner window also names the holder's window that the user
// works with (an X window), for a second start to bring up.
#pragma once
#include <cstdint>

namespace host::x11 {

// False when this process does not hold the claim `name`.
bool PublishClaimWindow(const char* name, std::uint32_t window);
// The window the holder named; 0 where there is no holder or it named none.
std::uint32_t ClaimWindow(const char* name);

} // namespace host::x11
