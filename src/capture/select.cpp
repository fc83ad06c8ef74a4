// The window program's selection: its messages come through the main
// thread's queue, turned from input by the hot-key library's partial mode.
#include "capture/select.h"

#include "capture/selection.h"
#include "hook/hook.h"

std::optional<CaptureRegionRecord> SelectRegion(host::Hwnd hwndMain) {
    SelectionInput input;
    input.route = [](bool on) {
        if (HOTPARTIALSCREEN) HOTPARTIALSCREEN(on ? 1 : 0);
    };
    input.next = [](host::QueuedMsg* m) {
        if (host::GetMessage(m)) return true;
        host::PostQuitMessage();
        return false;
    };
    input.other = [hwndMain](const host::QueuedMsg& m) {
        // A close ends the selection and is passed on.
        if (m.msg == host::Msg::Close) {
            host::PostMessage(hwndMain, host::Msg::Close, 0, 0);
            return false;
        }
        host::DispatchMessage(m);
        return true;
    };
    input.ownClickFirst = true;
    return RunSelection(input);
}
