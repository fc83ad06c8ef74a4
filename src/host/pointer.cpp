#include "host/pointer.h"

#include "host/handler_slot.h"

namespace host {
namespace {
HandlerSlot<PointerServices> gPointer;
} // namespace

void SetPointerServices(PointerServices services) {
    gPointer.Set(std::move(services));
}

Hptr QueryDesktopPointer() {
    const PointerServices p = gPointer.Get();
    return p.shown ? p.shown() : kDesktopPointer;
}

bool SetDesktopPointer(Hptr pointer) {
    const PointerServices p = gPointer.Get();
    return p.show && p.show(pointer);
}

} // namespace host
