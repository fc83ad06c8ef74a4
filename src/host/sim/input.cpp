#include "host/sim/input.h"

#include "host/sim/desktop.h"

namespace host::sim {
namespace {

bool Deliver(InputKind kind, std::uint16_t key, std::uint16_t button) {
    InputEvent event;
    event.kind = kind;
    event.key = key;
    event.button = button;
    event.position = PointerPos();
    return DeliverInputEvent(event, &PostMessage);
}

} // namespace

bool KeyDown(VirtualKey key) {
    return Deliver(InputKind::KeyDown, key, 0);
}

bool KeyUp(VirtualKey key) {
    return Deliver(InputKind::KeyUp, key, 0);
}

bool PressKey(VirtualKey key) {
    const bool down = KeyDown(key);
    return KeyUp(key) || down;
}

bool MovePointer(Point to) {
    SetPointerPos(to);
    return Deliver(InputKind::PointerMove, kVkNone, 0);
}

bool ButtonDown(std::uint16_t button) {
    return Deliver(InputKind::ButtonDown, kVkNone, button);
}

bool ButtonUp(std::uint16_t button) {
    return Deliver(InputKind::ButtonUp, kVkNone, button);
}

} // namespace host::sim
