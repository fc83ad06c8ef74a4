#include "host/wayland/output_layout.h"

#include <algorithm>

namespace host::wayland {
namespace {

// Not yet described: announced, its place and size still to come.
bool Described(const Output& o) {
    return o.width > 0 && o.height > 0;
}

} // namespace

void LayoutBox(const Outputs& outputs, std::int32_t* x, std::int32_t* y, std::int32_t* width,
               std::int32_t* height) {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const auto& o : outputs) {
        if (!Described(*o)) continue;
        if (!any) left = o->x, top = o->y, right = o->x + o->width, bottom = o->y + o->height;
        left = std::min(left, o->x), top = std::min(top, o->y);
        right = std::max(right, o->x + o->width), bottom = std::max(bottom, o->y + o->height);
        any = true;
    }
    *x = left, *y = top, *width = right - left, *height = bottom - top;
}

Rect FromLayout(const Outputs& outputs, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height) {
    std::int32_t x0 = 0, y0 = 0, cx = 0, cy = 0;
    LayoutBox(outputs, &x0, &y0, &cx, &cy);
    const std::int32_t left = x - x0, top = y - y0;
    return Rect{left, cy - (top + height), left + width, cy - top};
}

std::vector<Monitor> LayoutMonitors(const Outputs& outputs) {
    std::vector<Monitor> monitors;
    for (const auto& o : outputs)
        if (Described(*o))
            monitors.push_back({FromLayout(outputs, o->x, o->y, o->width, o->height), o->label});
    return monitors;
}

} // namespace host::wayland
