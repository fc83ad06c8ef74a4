#include "host/window_pick.h"

#include "host/handler_slot.h"

namespace host {
namespace {

HandlerSlot<WindowPickService> gService;

} // namespace

void SetWindowPickService(WindowPickService service) {
    gService.Set(std::move(service));
}

PickResult PickWindowFrame(Rect* frame, std::string* why) {
    why->clear();
    const WindowPickService service = gService.Get();
    return service ? service(frame, why) : PickResult::Unavailable;
}

} // namespace host
