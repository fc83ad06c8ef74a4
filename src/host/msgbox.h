// Message boxes. Every box of the program goes through MessageBox, so a backend
// can show it as a real modal dialog and a test can answer it without showing it.
#pragma once
#include "host/types.h"
#include <cstdint>
#include <functional>
#include <string>

namespace host {

enum BoxStyle : std::uint32_t {
    kBoxOk = 0x0001,
    kBoxCancel = 0x0002,
    kBoxIconExclamation = 0x0010, // the warning icon
    kBoxMoveable = 0x0100,
    // A notice: the program's windows stay usable while it is up.
    kBoxModeless = 0x0200,
};

enum BoxAnswer : std::uint32_t {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerError = 0xFFFF,
};

struct BoxRequest {
    Hwnd parent = kDesktop;
    Hwnd owner = kDesktop;
    std::string text;
    std::string title;
    std::uint16_t id = 0;
    std::uint32_t style = 0;
    // False for a box left for its user (LeaveMessageBox): nobody waits for
    // its answer.
    bool waits = true;
};

// Shows a modal box and waits for the answer. Callable from any thread.
std::uint32_t MessageBox(Hwnd parent, Hwnd owner, const char* text, const char* title,
                         std::uint16_t id, std::uint32_t style);

// Shows the same box, modal to the user as well, and returns at once: the box
// stays until its user closes it while the caller goes on. For what the
// program only tells, on a thread that must not stop for the user's click
// (the window's, which serves Print Screen and the requests of --grab, and
// the save's). Callable from any thread.
void LeaveMessageBox(Hwnd parent, Hwnd owner, const char* text, const char* title, std::uint16_t id,
                     std::uint32_t style);

// Who answers boxes: the windowing backend installs its dialog, tests a recorder.
// Without a handler a box is written to standard error and answered with its
// first button, so that code without a desktop never blocks. A box whose
// request does not wait is shown by the handler, which returns at once
// (whatever it returns is not looked at).
using BoxHandler = std::function<std::uint32_t(const BoxRequest&)>;
void SetBoxHandler(BoxHandler handler);

} // namespace host
