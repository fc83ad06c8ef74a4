// The box a grab or a save shows when something went wrong: a warning the
// user can only acknowledge, movable.
#pragma once
#include "host/msgbox.h"

#include <cstdint>

inline void ShowErrorBox(host::Hwnd owner, const char* text, const char* title,
                         std::uint16_t id) {
    host::MessageBox(host::kDesktop, owner, text, title, id,
                     host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
}
