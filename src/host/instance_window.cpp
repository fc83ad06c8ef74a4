#include "host/instance_window.h"

#include "host/handler_slot.h"

namespace host {
namespace {

HandlerSlot<InstanceWindowService> gService;

} // namespace

void SetInstanceWindowService(InstanceWindowService service) {
    gService.Set(std::move(service));
}

bool PublishInstanceWindow(const char* name, Hwnd window) {
    const InstanceWindowService s = gService.Get();
    return s.publish && s.publish(name, window);
}

bool RaiseInstanceWindow(const char* name) {
    const InstanceWindowService s = gService.Get();
    return s.raise && s.raise(name);
}

} // namespace host
