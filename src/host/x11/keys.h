// The program's virtual keys as the X server names them (keysyms).
#pragma once
#include <cstdint>

namespace host::x11 {

// kVkNone for a key the program has no virtual key for.
std::uint16_t VirtualKeyOfKeysym(std::uint32_t keysym);
// 0 for a virtual key the server has no name for.
std::uint32_t KeysymOfVirtualKey(std::uint16_t virtualKey);

} // namespace host::x11
