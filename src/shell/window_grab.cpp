#include "shell/window_grab.h"

#include "capture/grab.h"
#include "capture/progress.h"
#include "capture/save_worker.h"
#include "capture/select.h"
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
#include "shell/error_box.h"
#include "shell/window_state.h"

#include <algorithm>
#include <memory>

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

// The window's side of a save, on the worker's thread: the strip, the boxes,
// the panel and the number (carried out on the window's thread), the tones.
class WindowSave final : public SaveEvents {
  public:
    WindowSave(host::Hwnd hwnd, std::uint32_t sound) : hwnd_(hwnd), sound_(sound) {}

    ProgressPlace Started() override {
        // Both asked for before the panel is disabled: the window's repaint
        // that follows would hold them up.
        place_.hps = host::GetWindowPs(hwnd_);
        host::QueryWindowRect(hwnd_, &place_.window);
        host::SendMessage(hwnd_, SaveWorkerRequest, kSaveDisablePanel);
        return place_;
    }
    void Failed(const char* text, const char* title) override {
        ShowErrorBox(host::kDesktop, text, title, 1);
    }
    void Finished(bool complete) override {
        host::ReleasePs(place_.hps);
        host::InvalidateWindow(hwnd_);
        host::SendMessage(hwnd_, SaveWorkerRequest, kSaveEnablePanel);
        if (!complete) return;
        host::SendMessage(hwnd_, SaveWorkerRequest, kSaveAdvanceNumber);
        if (sound_) {
            host::Beep(1000, 200);
            host::Beep(1000, 200);
            host::Beep(1000, 400);
        }
    }
    // The strip goes: it is painted only while the program is busy.
    void Ended(const SaveOutcome&) override {
        host::InvalidateWindow(hwnd_);
        host::UpdateWindow(hwnd_);
    }

  private:
    host::Hwnd hwnd_;
    std::uint32_t sound_;
    ProgressPlace place_;
};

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

    const std::optional<CaptureRegionRecord> region =
        s.Partial == kIdPartialScreen ? SelectRegion(hwndMain) : CutRegion(s);
    // Cancelled, or nothing of an active window on the screen: no save.
    if (!region) {
        bReady = 1;
        return;
    }
    CaptureRegion = *region;
    host::PostMessage(hwndMain, GrabReady, 0, 0);
}

void HandleGrabReady(host::Hwnd hwndMain) {
    // The window closed while this message waited: the bitmap is gone.
    std::unique_ptr<SaveJob> job = MakeSaveJob(CaptureSettings, CaptureRegion);
    if (!job) {
        bReady = 1;
        return;
    }
    const std::uint32_t sound = job->settings.Sound;
    if (bMinimized == 1) FlashIcon(hwndMain);
    if (sound) host::Beep(800, 500);
    if (!StartSaveWorker(std::move(job), std::make_unique<WindowSave>(hwndMain, sound))) {
        ShowErrorBox(hwndMain, "Saving not started; the program could not start a thread for it!",
                     "Glimmet Save ERROR", 1);
        bReady = 1;
    }
}

void HandleSaveWorkerRequest(host::Hwnd hwnd, host::MsgParam request) {
    switch (request) {
    case kSaveDisablePanel:
        EnablePanel(0, hwnd);
        break;
    case kSaveEnablePanel:
        EnablePanel(1, hwnd);
        break;
    case kSaveAdvanceNumber:
        AdvanceFileNumber(hwnd);
        break;
    default:
        break;
    }
}
