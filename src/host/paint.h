// Drawing into presentation spaces. The windowing backend registers the real
// painter; without one every call is a quiet no-op (writers run without a GUI).
#pragma once
#include "host/templates.h"
#include "host/types.h"
#include <functional>

namespace host {

// Fills a rectangle (right and top exclusive) with a colour.
void FillRect(Hps ps, const Rect& rect, Rgb colour);

using FillRectHandler = std::function<void(Hps, const Rect&, Rgb)>;
void SetFillRectHandler(FillRectHandler handler);

// Draws a full circle of the radius around centre, outlined and filled.
void FillCircle(Hps ps, Point centre, std::int32_t radius, Rgb colour);

using FillCircleHandler = std::function<void(Hps, Point, std::int32_t, Rgb)>;
void SetFillCircleHandler(FillCircleHandler handler);

// Presentation spaces of windows (provided by the windowing backend).
// Inside Msg::Paint: BeginPaint/EndPaint. Outside it, GetWindowPs/ReleasePs:
// what is drawn shows on the window at once and stays until its next paint
// (a worker thread may draw this way; the call is carried to the window's
// thread). Coordinates are the window's own, origin at its lower-left corner.
Hps BeginPaint(Hwnd window);
void EndPaint(Hps ps);
Hps GetWindowPs(Hwnd window);
void ReleasePs(Hps ps);
// Draws a picture with its lower-left corner at `at`, in its own size.
void DrawPicture(Hps ps, const Picture& picture, Point at);

} // namespace host
