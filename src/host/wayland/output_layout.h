// The outputs of a Wayland session seen as one screen: the bounding box of
// their logical rectangles, and each output as a monitor of that screen. The
// one place that turns the compositor's layout (y downward, any origin) into
// the program's coordinates.
#pragma once
#include "host/desktop.h"
#include "host/wayland/connection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace host::wayland {

using Outputs = std::vector<std::unique_ptr<Output>>;

// The bounding box of every described output in logical pels (y downward);
// 0 by 0 without any.
void LayoutBox(const Outputs& outputs, std::int32_t* x, std::int32_t* y, std::int32_t* width,
               std::int32_t* height);

// Every described output in the order the compositor announced them, its
// rectangle in the program's coordinates (origin at the box's lower-left
// corner, y upward, right and top exclusive) and its name.
std::vector<Monitor> LayoutMonitors(const Outputs& outputs);

// A rectangle of the layout (logical pels, y downward) in the program's
// coordinates.
Rect FromLayout(const Outputs& outputs, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height);

} // namespace host::wayland
