// The pointer shown on the desktop: which one, and showing none. The desktop
// backend installs the service; without it there is always the desktop's own
// pointer and it cannot be hidden.
#pragma once
#include "host/types.h"

#include <cstdint>
#include <functional>

namespace host {

// A pointer that can be shown on the desktop; kNoPointer shows none.
using Hptr = Handle<struct PointerTag>;
inline constexpr Hptr kNoPointer{};
inline constexpr Hptr kDesktopPointer{1}; // whatever the windows under it show

struct PointerServices {
    std::function<Hptr()> shown;
    std::function<bool(Hptr pointer)> show;
};
void SetPointerServices(PointerServices services);

// The pointer shown now, to be shown again later with SetDesktopPointer.
Hptr QueryDesktopPointer();
// Shows the pointer (kNoPointer: hides it); false when that cannot be done.
bool SetDesktopPointer(Hptr pointer);

} // namespace host
