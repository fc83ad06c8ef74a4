// The one table of keys: the program's virtual keys as Qt names them and as
// the X server names them (keysyms). Menus and accelerators, the test
// fixture's typing and the system-wide key watcher all read it.
#pragma once
#include "host/window.h"

#include <Qt>
#include <cstdint>

namespace host::qt {

// kVkNone when the key has no virtual key of the program's.
std::uint16_t VirtualKeyOf(int qtKey);
std::uint16_t VirtualKeyOfKeysym(std::uint32_t keysym);
// Qt::Key_unknown and 0 when the virtual key has no such name.
Qt::Key QtKeyOf(std::uint16_t virtualKey);
std::uint32_t KeysymOf(std::uint16_t virtualKey);

} // namespace host::qt
