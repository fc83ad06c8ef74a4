#include "host/paint.h"

#include "host/handler_slot.h"

namespace host {
namespace {
HandlerSlot<FillRectHandler> gFillRect;
HandlerSlot<FillCircleHandler> gFillCircle;
} // namespace

void SetFillRectHandler(FillRectHandler handler) { gFillRect.Set(std::move(handler)); }

void FillRect(Hps ps, const Rect& rect, Rgb colour) {
    if (FillRectHandler handler = gFillRect.Get()) handler(ps, rect, colour);
}

void SetFillCircleHandler(FillCircleHandler handler) { gFillCircle.Set(std::move(handler)); }

void FillCircle(Hps ps, Point centre, std::int32_t radius, Rgb colour) {
    if (FillCircleHandler handler = gFillCircle.Get()) handler(ps, centre, radius, colour);
}

} // namespace host
