// System-wide input hooks. The desktop backend watches the whole display and
// hands every key and pointer event to each installed hook procedure, in the
// order installed, until one of them consumes it.
//
// A hook procedure usually lives in a separately loaded library. It reaches the
// program's windows only by posting messages, and it posts through the function
// the host hands it with each event: a library that linked its own copy of the
// host would have its own, empty, message queues.
#pragma once
#include "host/module.h"
#include "host/types.h"
#include "host/window.h"
#include <cstdint>

namespace host {

enum class InputKind : std::uint32_t {
    KeyDown = 1, // a key press (auto-repeat included)
    KeyUp = 2,
    PointerMove = 3,
    ButtonDown = 4,
    ButtonUp = 5,
    ButtonDouble = 6, // the second press of a double click, instead of ButtonDown
};

// Pointer buttons: 1 is the primary (left) button, 2 the secondary (right) one.
struct InputEvent {
    InputKind kind = InputKind::KeyDown;
    std::uint16_t key = 0;    // VirtualKey for key events, kVkNone otherwise
    std::uint16_t button = 0; // 1 or 2 for button events, 0 otherwise
    Point position;           // pointer position on the desktop, lower-left origin
};

// Posts a message to a window's queue; true when it was queued (PostMessage).
using PostFunction = bool (*)(Hwnd window, std::uint32_t message, MsgParam param1, MsgParam param2);

// Nonzero: the event is consumed and reaches neither later hooks nor other windows.
using InputHookProc = std::int32_t (*)(const InputEvent* event, PostFunction post);

// Installs a hook procedure for every queue of the desktop, naming the module
// that holds it; released with the same procedure and module.
bool InstallInputHook(InputHookProc proc, Hmodule module);
bool ReleaseInputHook(InputHookProc proc, Hmodule module);

// Called by the desktop backend for each input event: hands it to the installed
// hooks with the backend's post function; true when one of them consumed it.
bool DeliverInputEvent(const InputEvent& event, PostFunction post);

// Send-message hooks: see each message sent to a window (SendMessage) before
// its window procedure runs; they cannot change or keep it. X11 carries no
// messages between programs, so the host sees only the messages sent inside
// this program: installed "for every queue", a hook still watches these alone.
struct SentMessage {
    Hwnd window = kNoWindow;
    std::uint32_t msg = 0;
    MsgParam mp1 = 0;
    MsgParam mp2 = 0;
};
using SendMsgHookProc = void (*)(const SentMessage* message);

bool InstallSendMsgHook(SendMsgHookProc proc, Hmodule module);
bool ReleaseSendMsgHook(SendMsgHookProc proc, Hmodule module);

// Called by the backend's SendMessage: hands the message to the installed
// send-message hooks in the order installed; returns how many saw it.
int DeliverSentMessage(const SentMessage& message);

} // namespace host
