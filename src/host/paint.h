// Drawing into presentation spaces. The windowing backend registers the real
// painter; without one every call is a quiet no-op (writers run without a GUI).
#pragma once
#include "host/types.h"
#include <functional>

namespace host {

// Fills a rectangle (right and top exclusive) with a colour.
void FillRect(Hps ps, const Rect& rect, Rgb colour);

using FillRectHandler = std::function<void(Hps, const Rect&, Rgb)>;
void SetFillRectHandler(FillRectHandler handler);

} // namespace host
