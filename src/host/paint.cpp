#include "host/paint.h"

#include <mutex>

namespace host {
namespace {
std::mutex gPaintMutex;
FillRectHandler gFillRect;
} // namespace

void SetFillRectHandler(FillRectHandler handler) {
    std::lock_guard lock(gPaintMutex);
    gFillRect = std::move(handler);
}

void FillRect(Hps ps, const Rect& rect, Rgb colour) {
    FillRectHandler handler;
    {
        std::lock_guard lock(gPaintMutex);
        handler = gFillRect;
    }
    if (handler) handler(ps, rect, colour);
}

} // namespace host
