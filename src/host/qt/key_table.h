// The program's virtual keys as Qt names them. Menus and accelerators and the
// test fixture's typing read it; the desktop backend names the keys of the
// whole display itself.
#pragma once
#include "host/window.h"

#include <Qt>
#include <cstdint>

namespace host::qt {

// kVkNone when the key has no virtual key of the program's.
std::uint16_t VirtualKeyOf(int qtKey);
// Qt::Key_unknown when the virtual key has no such name.
Qt::Key QtKeyOf(std::uint16_t virtualKey);

} // namespace host::qt
