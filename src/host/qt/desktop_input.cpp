// Pointer messages posted to the desktop window travel the desktop's input
// road: they reach the input hooks after the events already on their way, as a
// real press would. The grab's click outside the screen thus reaches the
// selection that starts after it, and is the press the selection swallows.
#include "host/input_hook.h"
#include "host/qt/core.h"

namespace host::qt {

void PostDesktopInput(std::uint32_t msg, MsgParam mp1) {
    InputEvent event;
    switch (msg) {
    case Msg::Button1Down:
    case Msg::Button2Down:
        event.kind = InputKind::ButtonDown;
        break;
    case Msg::Button1Up:
    case Msg::Button2Up:
        event.kind = InputKind::ButtonUp;
        break;
    case Msg::PointerMoved:
        event.kind = InputKind::PointerMove;
        break;
    default:
        return; // nothing else of the desktop's is input
    }
    if (msg != Msg::PointerMoved)
        event.button = msg == Msg::Button1Down || msg == Msg::Button1Up ? 1 : 2;
    event.position = {static_cast<std::int16_t>(LowWord(mp1)),
                      static_cast<std::int16_t>(HighWord(mp1))};
    if (!qApp) return;
    // A posted event: the loop hands those out before it reads the sockets
    // the desktop's own input comes on.
    QMetaObject::invokeMethod(
        qApp, [event] { DeliverInputEvent(event, &PostMessage); }, Qt::QueuedConnection);
}

} // namespace host::qt
