#include "host/paint.h"

#include "host/handler_slot.h"

namespace host {
namespace {
HandlerSlot<FillRectHandler> gFillRect;
} // namespace

void SetFillRectHandler(FillRectHandler handler) { gFillRect.Set(std::move(handler)); }

void FillRect(Hps ps, const Rect& rect, Rgb colour) {
    if (FillRectHandler handler = gFillRect.Get()) handler(ps, rect, colour);
}

} // namespace host
