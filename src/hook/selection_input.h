// How input becomes the selection's messages while a partial-screen
// selection runs: shared by the hot-key library and the one-shot grab, which
// runs the selection without it.
#pragma once
#include "hook/messages.h"
#include "host/input_hook.h"

#include <cstdint>

// The message a pointer event gives, or 0 for none.
inline std::uint32_t SelectionMessage(const host::InputEvent& event) {
    using host::InputKind;
    if (event.kind == InputKind::PointerMove) return SelectionPointerMoved;
    if (event.button == 1) {
        if (event.kind == InputKind::ButtonDown) return SelectionButton1Down;
        if (event.kind == InputKind::ButtonUp) return SelectionButton1Up;
        if (event.kind == InputKind::ButtonDouble) return SelectionButton1Double;
    }
    if (event.button == 2) {
        if (event.kind == InputKind::ButtonDown) return SelectionButton2Down;
        if (event.kind == InputKind::ButtonUp) return SelectionButton2Up;
        if (event.kind == InputKind::ButtonDouble) return SelectionButton2Double;
    }
    return 0;
}

// The pointer, Enter and Esc belong to the selection and are posted to
// `window`; nonzero when the event was the selection's.
inline std::int32_t PostSelectionInput(const host::InputEvent& event, host::PostFunction post,
                                       host::Hwnd window) {
    if (event.kind == host::InputKind::KeyDown || event.kind == host::InputKind::KeyUp) {
        const bool down = event.kind == host::InputKind::KeyDown;
        if (event.key == host::kVkNewline || event.key == host::kVkEnter) {
            if (down) post(window, SelectionAccept, 0, 0);
            return 1;
        }
        if (event.key == host::kVkEsc) {
            if (down) post(window, SelectionCancel, 0, 0);
            return 1;
        }
        return 0;
    }
    const std::uint32_t message = SelectionMessage(event);
    if (message == 0) return 0;
    // Where the pointer was when it moved or was pressed: by the time the
    // message is handled it may be far on, and a drag would start there.
    post(window, message, PointParam(event.position), 0);
    return 1;
}
