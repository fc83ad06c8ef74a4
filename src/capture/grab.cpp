// The screen grab: GrabRequest copies the whole screen at once, draws the
// pointer into the copy and chooses the region; GrabReady starts the save.
#include "capture/grab.h"

#include "capture/capture_bitmap.h"
#include "capture/error_box.h"
#include "capture/progress.h"
#include "capture/save_worker.h"
#include "capture/select.h"
#include "capture/take_picture.h"
#include "hook/messages.h"
#include "host/bitmap.h"
#include "host/desktop.h"
#include "host/msgbox.h"
#include "host/paint.h"
#include "host/system.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/panel.h"
#include "settings/settings.h"
#include "shell/window_state.h"

#include <algorithm>

namespace {

void FlashIcon(host::Hwnd hwndMain) {
    const host::Hps hps = host::GetWindowPs(hwndMain);
    host::Rect all;
    host::QueryWindowRect(hwndMain, &all);
    const std::int32_t w = all.right - all.left, h = all.top - all.bottom;
    const std::int32_t r = std::max(w / 10, 1);
    for (std::int32_t k = 1; k <= 10; ++k)
        host::FillCircle(hps, {w / 2, h / 2}, k * r, host::kYellow);
    host::FillRect(hps, all, host::QuerySystemColour(host::SystemColour::DesktopBackground));
    if (hptrIcon) host::DrawPicture(hps, *hptrIcon, {0, 0});
    host::ReleasePs(hps);
}

} // namespace

void HandleGrabRequest(host::Hwnd hwndMain) {
    const Settings& s = CaptureSettings;
    if (!AnyOutput(s)) {
        host::MessageBox(host::kDesktop, hwndMain,
                         "At least one output format should be selected before grabbing an image!",
                         CurrentEdition().noOutputTitle, 0, host::kBoxCancel | host::kBoxMoveable);
        return;
    }
    if (bReady == 0) return;
    bReady = 0;
    if (bMinimized == 0) ReadPanel(hwndMain);

    // A screen that cannot be read (its size changed since the start, the
    // display went away) would save an old picture as if it were new.
    if (!TakePicture(s)) {
        ShowErrorBox(hwndMain, "The screen could not be read; nothing was grabbed!",
                     "Glimmet Grab ERROR", 0);
        bReady = 1;
        return;
    }
    // A click outside the screen, which the selection swallows as its first press.
    const host::MsgParam outside = host::MakeParam(static_cast<std::uint16_t>(-10),
                                                   static_cast<std::uint16_t>(-10));
    host::PostMessage(host::kDesktop, host::Msg::Button1Down, outside, 0);
    host::PostMessage(host::kDesktop, host::Msg::Button1Up, outside, 0);

    if (s.Partial.Is(GrabMode::Partial)) {
        SelectRegion(hwndMain);
        return;
    }
    // Nothing of an active window on the screen, or none at all: no save.
    if (!ChooseRegion(s)) {
        bReady = 1;
        return;
    }
    host::PostMessage(hwndMain, GrabReady, 0, 0);
}

void HandleGrabReady(host::Hwnd hwndMain) {
    // The window closed while this message waited: the bitmap is gone.
    if (CaptureBitmap.hbmCapture == 0) {
        bReady = 1;
        return;
    }
    if (bMinimized == 1) FlashIcon(hwndMain);
    if (CaptureSettings.Sound) host::Beep(800, 500);
    StartSaveWorker(hwndMain);
}
