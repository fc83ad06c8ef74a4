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
#include "host/request_queue.h"
#include "host/system.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/options.h"
#include "settings/panel.h"
#include "settings/settings.h"
#include "shell/error_box.h"
#include "shell/picked_frame.h"
#include "shell/window_state.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr char kNoOutput[] =
    "At least one output format should be selected before grabbing an image!";

// Marks a grab request as handled while it lives.
class Grabbing {
  public:
    explicit Grabbing(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
    ~Grabbing() { flag_ = was_; }
    Grabbing(const Grabbing&) = delete;
    Grabbing& operator=(const Grabbing&) = delete;

  private:
    bool& flag_;
    bool was_;
};

void Refuse(const std::shared_ptr<host::ChannelRequest>& asker, const std::string& why) {
    if (asker) asker->Finish(false, why);
}

std::string Why(const SaveOutcome& outcome) {
    if (outcome.complete) return "";
    if (!outcome.failure.empty()) return outcome.failure;
    return outcome.stopped ? "the save was stopped" : "the save is not complete";
}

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
// the panel and the number (carried out on the window's thread), the tones;
// and the request it is for, if one asked.
class WindowSave final : public SaveEvents {
  public:
    // Made on the window's thread, which also asks here where the strip goes:
    // the worker starts without waiting for anything of the window's. A save
    // with a request's own settings leaves the window's number as it is.
    WindowSave(host::Hwnd hwnd, std::uint32_t sound, std::shared_ptr<host::ChannelRequest> asker,
               bool ownNumber)
        : hwnd_(hwnd), sound_(sound), asker_(std::move(asker)), ownNumber_(ownNumber) {
        place_.hps = host::GetWindowPs(hwnd_);
        host::QueryWindowRect(hwnd_, &place_.window);
    }
    // A save that never started leaves the space it was given.
    ~WindowSave() override {
        if (place_.hps != host::kNoPs) host::ReleasePs(place_.hps);
    }
    WindowSave(const WindowSave&) = delete;
    WindowSave& operator=(const WindowSave&) = delete;

    ProgressPlace Started() override { return place_; }
    // The program's own words, and on a second line the file and what failed.
    // The asker hears it at once: a script must not wait for the box's click.
    void Failed(const char* text, const char* title, const std::string& reason) override {
        if (asker_) asker_->Finish(false, FailureText(text, title, reason));
        const std::string told =
            reason.empty() ? std::string(text) : std::string(text) + "\n" + reason;
        // Left for the user: the save, and the requests after it, go on.
        LeaveErrorBox(host::kDesktop, told.c_str(), title, 1);
    }
    void Written(const char* file) override {
        if (asker_) asker_->Made(file);
    }
    void Finished(bool complete) override {
        host::ReleasePs(std::exchange(place_.hps, host::kNoPs));
        // Only the strip changed; the panel repaints itself as it is enabled.
        host::InvalidateRect(hwnd_, SaveProgress.Area());
        host::SendMessage(hwnd_, SaveWorkerRequest, kSaveEnablePanel);
        if (!complete) return;
        if (ownNumber_) host::SendMessage(hwnd_, SaveWorkerRequest, kSaveAdvanceNumber);
        if (sound_) {
            host::Beep(1000, 200);
            host::Beep(1000, 200);
            host::Beep(1000, 400);
        }
    }
    // The strip goes: it is painted only while the program is busy. The
    // program is ready again, for a request that waits too.
    void Ended(const SaveOutcome& outcome) override {
        host::InvalidateRect(hwnd_, SaveProgress.Area());
        host::UpdateWindow(hwnd_);
        if (asker_) asker_->Finish(outcome.complete, Why(outcome));
        host::PostMessage(hwnd_, SaveEnded, 0, 0);
    }

  private:
    host::Hwnd hwnd_;
    std::uint32_t sound_;
    std::shared_ptr<host::ChannelRequest> asker_;
    bool ownNumber_;
    ProgressPlace place_;
};

} // namespace

// The picture and the region, for `asker`.
void GrabSession::Grab(Asker asker) {
    const host::Hwnd hwndMain = hwnd_;
    const Grabbing grabbing(grabbing_);
    const Settings& s = asker.Used();
    // The asker hears a refusal first; each box is left for the copy's user
    // while the window goes on (and serves the requests that come meanwhile).
    if (!AnyOutput(s)) {
        Refuse(asker.request, kNoOutput);
        host::LeaveMessageBox(host::kDesktop, hwndMain, kNoOutput, CurrentEdition().noOutputTitle,
                              0, host::kBoxCancel | host::kBoxMoveable);
        return;
    }
    if (bReady == 0) return Refuse(asker.request, "the running copy is busy");
    bReady = 0;
    if (minimized_ == 0 && !asker.settings) ReadPanel(hwndMain);

    // A screen that cannot be read (the display went away) would save an old
    // picture as if it were new.
    if (!TakePicture(s)) {
        bReady = 1;
        Refuse(asker.request, "the screen could not be read; nothing was grabbed");
        LeaveErrorBox(hwndMain, "The screen could not be read; nothing was grabbed!",
                      "Glimmet Grab ERROR", 0);
        return;
    }
    // A click outside the screen, which the selection swallows as its first press.
    const host::MsgParam outside =
        host::MakeParam(static_cast<std::uint16_t>(-10), static_cast<std::uint16_t>(-10));
    host::PostMessage(host::kDesktop, host::Msg::Button1Down, outside, 0);
    host::PostMessage(host::kDesktop, host::Msg::Button1Up, outside, 0);

    const bool picked = asker.frame.has_value();
    const bool partial = !picked && s.Partial.Is(GrabMode::Partial);
    // The first selection since the start offers the monitor the user is on.
    if (partial && !regionGrabbed_) {
        if (const std::optional<CaptureRegionRecord> monitor = MonitorRegion(""))
            CaptureRegion = *monitor;
    }
    const std::optional<CaptureRegionRecord> region = picked    ? FrameOnScreen(*asker.frame)
                                                      : partial ? SelectRegion(hwndMain)
                                                                : CutRegion(s);
    // Cancelled, nothing of an active window on the screen or no such monitor: no save.
    if (!region) {
        bReady = 1;
        if (picked)
            return Refuse(asker.request,
                          "nothing of the window picked is on the screen; nothing was grabbed");
        if (partial)
            return Refuse(asker.request, "the selection was cancelled; nothing was grabbed");
        if (s.Partial.Is(GrabMode::Monitor)) return Refuse(asker.request, NoMonitorText(s));
        return Refuse(asker.request, "no active window is on the screen; nothing was grabbed");
    }
    CaptureRegion = *region;
    regionGrabbed_ = true;
    asker_ = std::move(asker);
    host::PostMessage(hwndMain, GrabReady, 0, 0);
}

void GrabSession::ShowSecondsLeft() {
    const std::string title =
        std::string(szCaption) + " - grab in " + std::to_string((count_.tenths + 9) / 10) + " s";
    host::SetWindowText(hwnd_, title.c_str());
}

// The count-down is over, by its end or a cancel: the title is the program's again.
GrabSession::Asker GrabSession::EndCountDown() {
    host::StopTimer(hwnd_, kDelayTimer);
    host::SetWindowText(hwnd_, szCaption);
    count_.running = false;
    return std::exchange(count_.asker, {});
}

// Whom a grab is for: with a request that sent options, the window's own
// settings (as the panel shows them) with those over them. False when the
// options were refused, and the request with them.
bool GrabSession::AskerOf(std::shared_ptr<host::ChannelRequest> request, Asker* asker) {
    *asker = {std::move(request), std::nullopt, std::nullopt};
    if (!asker->request || asker->request->Words().empty()) return true;
    std::vector<std::string> words = asker->request->Words();
    std::string why;
    if (!TakeFrameWord(&words, &asker->frame, &why)) {
        Refuse(asker->request, "the options were refused: " + why);
        return false;
    }
    if (minimized_ == 0) ReadPanel(hwnd_);
    Settings s = CaptureSettings;
    // Numbered as a grab with no copy running numbers: from the name's own
    // number to the first free one, whatever the panel shows.
    if (s.bNbrFiles) {
        s.sFileNbr = 0;
        WriteNameDigits(s);
    }
    std::string refused;
    std::vector<std::string> startOnly;
    if (!words.empty() && !ParseGrabOptions(s, words, &refused, &startOnly)) {
        Refuse(asker->request, "the options were refused: " + refused);
        return false;
    }
    // The window's start (/MIN, /LOGO) is no part of a grab, as with no copy
    // running; the depth is, and was chosen at the copy's start.
    for (const std::string& word : startOnly)
        if (IsOption(word, "/24BIT") && CaptureBitmap.cBitCount != 24)
            asker->request->Note("the option \"" + word +
                                 "\" was not honoured: the running copy grabs at the depth it "
                                 "started with (" +
                                 std::to_string(CaptureBitmap.cBitCount) + " bits)");
    asker->settings = s;
    return true;
}

// The grab for `request` (or for Print Screen), after the delay when there is
// one. What would refuse the grab (no output, busy) refuses it at once rather
// than after the wait.
void GrabSession::DelayedGrab(std::shared_ptr<host::ChannelRequest> request) {
    Asker asker;
    if (!AskerOf(std::move(request), &asker)) return;
    const Settings& s = asker.Used();
    const std::int32_t delay = GrabDelayTenths(s);
    if (delay <= 0 || bReady == 0 || !AnyOutput(s)) return Grab(std::move(asker));
    if (!host::StartTimer(hwnd_, kDelayTimer, 100)) return Grab(std::move(asker));
    count_ = {true, delay, std::move(asker)};
    ShowSecondsLeft();
}

void GrabSession::Request() {
    if (count_.running) return Grab(EndCountDown());
    DelayedGrab(nullptr);
}

void GrabSession::DelayTick() {
    if (!count_.running) return;
    if (--count_.tenths > 0) {
        if (count_.tenths % 10 == 0) ShowSecondsLeft();
        return;
    }
    Grab(EndCountDown());
}

bool GrabSession::CancelCountDown() {
    if (!count_.running) return false;
    Refuse(EndCountDown().request, "the count-down was cancelled; nothing was grabbed");
    host::PostMessage(hwnd_, GrabAsked, 0, 0); // a request that waited may go now
    return true;
}

// No capture goes over an earlier one: the number moves on to the first free
// one, which the panel shows. False, told and refused, when none is free.
// A request's own settings move their own number, which the panel does not show.
bool GrabSession::TakeFreeNumber(Asker& asker) {
    Settings& s = asker.Used();
    const std::int16_t was = s.sFileNbr;
    if (MoveToFreeFileNumber(s)) {
        if (s.sFileNbr != was && !asker.settings) ShowFileNumber(hwnd_);
        return true;
    }
    const std::string text = AllNumbersTaken(s);
    Refuse(asker.request, text);
    LeaveErrorBox(hwnd_, text.c_str(), kAllTakenTitle, 1);
    return false;
}

void GrabSession::Ready() {
    const host::Hwnd hwndMain = hwnd_;
    Asker asker = std::exchange(asker_, {});
    if (CaptureBitmap.hbmCapture && !TakeFreeNumber(asker)) {
        bReady = 1;
        return;
    }
    // The window closed while this message waited: the bitmap is gone.
    std::unique_ptr<SaveJob> job = MakeSaveJob(asker.Used(), CaptureRegion);
    if (!job) {
        bReady = 1;
        return Refuse(asker.request, "the running copy was closed before it saved the grab");
    }
    const std::uint32_t sound = job->settings.Sound;
    if (minimized_ == 1) FlashIcon(hwndMain);
    if (sound) host::Beep(800, 500);
    if (!StartSaveWorker(std::move(job), std::make_unique<WindowSave>(
                                             hwndMain, sound, asker.request, !asker.settings))) {
        constexpr char kNoThread[] =
            "Saving not started; the program could not start a thread for it!";
        bReady = 1;
        Refuse(asker.request, kNoThread);
        LeaveErrorBox(hwndMain, kNoThread, "Glimmet Save ERROR", 1);
        return;
    }
    // The panel is disabled here while the worker begins: the outputs write
    // the job's own settings, nothing of the window can change before this
    // returns, and whatever the worker asks of the window comes after it.
    HandleSaveWorkerRequest(hwndMain, kSaveDisablePanel);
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

void GrabSession::Ask(std::shared_ptr<host::ChannelRequest> request) {
    asked_.Push(std::move(request));
    host::PostMessage(hwnd_, GrabAsked, 0, 0);
}

void GrabSession::ServeAsked() {
    const host::Hwnd hwndMain = hwnd_;
    // The oldest request's asker is asked whether it still waits, and the
    // window goes on meanwhile: once it has answered, GrabAsked comes again.
    const auto answered = [hwndMain] { host::PostMessage(hwndMain, GrabAsked, 0, 0); };
    // Nothing once the window has closed and its bitmap is gone; one grab at
    // a time (a count-down is one on its way).
    while (!grabbing_ && !count_.running && CaptureBitmap.hbmCapture && bReady == 1 &&
           !asker_.request) {
        std::shared_ptr<host::ChannelRequest> next = asked_.Next(answered);
        if (!next) break;
        DelayedGrab(std::move(next));
    }
}

void GrabSession::DropAsked() {
    std::deque<std::shared_ptr<host::ChannelRequest>> dropped = asked_.TakeAll();
    Refuse(std::exchange(asker_, {}).request,
           "the running copy was closed before it saved the grab");
    Refuse(std::exchange(count_.asker, {}).request,
           "the running copy was closed before it saved the grab");
    count_.running = false;
    // Each dropped request tells its asker that the program ended.
}
