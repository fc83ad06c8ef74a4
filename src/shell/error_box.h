// The box a grab, a save or the start shows when something went wrong: a
// warning the user can only acknowledge, movable. What it says goes to
// standard error too, for the terminal or the session's log the program was
// started from.
#pragma once
#include "host/msgbox.h"

#include <cstdint>
#include <cstdio>

inline void EchoBox(const char* text, const char* title) {
    std::fprintf(stderr, "%s: %s\n", title, text);
}

inline void ShowErrorBox(host::Hwnd owner, const char* text, const char* title,
                         std::uint16_t id) {
    EchoBox(text, title);
    host::MessageBox(host::kDesktop, owner, text, title, id,
                     host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
}
