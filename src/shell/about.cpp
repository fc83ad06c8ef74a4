// The product information, which is also the start-up logo.
#include "shell/window_state.h"

#include "resources/ids.h"

// 1 while the dismiss timer runs; Command and Timer test it before they stop the timer.
std::uint32_t bAboutTimer = 0;

namespace {

constexpr std::uint16_t kDismissTimer = 1;

// Moves the picture sideways only, by half the width left over: 400 less 300 puts it at 50. The
// dialog's full width serves when its client area cannot be queried.
void CentreLogo(host::Hwnd hwnd) {
    host::WindowRect dialog, logo;
    const host::Hwnd picture = host::WindowFromId(hwnd, kIdAboutLogo);
    if (!host::QueryWindowPos(hwnd, &dialog) || !host::QueryWindowPos(picture, &logo)) return;
    host::Rect client;
    const std::int32_t width = host::QueryWindowRect(hwnd, &client) ? client.right : dialog.cx;
    host::SetWindowPos(picture, (width - logo.cx) / 2, logo.y, 0, 0, host::kPosMove);
}

void StopDismissTimer(host::Hwnd hwnd) {
    host::StopTimer(hwnd, kDismissTimer);
    bAboutTimer = 0;
}

} // namespace

host::MsgResult ABOUTDLGPROC(host::Hwnd hwnd, std::uint32_t msg, host::MsgParam mp1,
                             host::MsgParam mp2) {
    switch (msg) {
    case host::Msg::InitDialog: {
        CentreLogo(hwnd);
        // The creator passes a pointer to the display time in milliseconds, or null. Null, zero
        // and negative times start no timer, and the box stays until the user closes it.
        const auto* time = host::ParamPointer<const std::int32_t>(mp1);
        if (time != nullptr && *time > 0) {
            host::StartTimer(hwnd, kDismissTimer, static_cast<std::uint32_t>(*time));
            bAboutTimer = 1;
        }
        return 0;
    }
    case host::Msg::Char:
        // Esc (27) posts the OK command, so that key, button and timer all end in the one branch
        // that stops the timer and dismisses the dialog.
        if ((host::LowWord(mp2) & 0xFF) == 27)
            host::PostMessage(hwnd, host::Msg::Command, host::kCommandOk, host::kSourceOther);
        return host::DefDialogProc(hwnd, msg, mp1, mp2);
    case host::Msg::Command:
        if (host::LowWord(mp1) != host::kCommandOk) return host::DefDialogProc(hwnd, msg, mp1, mp2);
        if (bAboutTimer) StopDismissTimer(hwnd);
        host::DismissDialog(hwnd, 1);
        return 0;
    case host::Msg::Timer:
        if (bAboutTimer && host::LowWord(mp1) == kDismissTimer) {
            StopDismissTimer(hwnd);
            host::PostMessage(hwnd, host::Msg::Command, host::kCommandOk, host::kSourceOther);
        }
        return 0;
    default:
        return host::DefDialogProc(hwnd, msg, mp1, mp2);
    }
}
