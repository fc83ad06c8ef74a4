// The main window's road of a grab: Print Screen, the Grab command and the
// requests of "glimsnap --grab" start it; the window reads its panel first,
// flashes its icon when minimised, beeps, and shows the save's strip, boxes
// and number on its panel.
#pragma once
#include "host/request_channel.h"
#include "host/request_queue.h"
#include "host/window.h"
#include "settings/settings.h"

#include <cstdint>
#include <memory>
#include <optional>

// The save's calls that the main window carries out on its own thread; the
// worker sends them (SendMessage) and waits. mp1: one of SaveRequest.
inline constexpr std::uint32_t SaveWorkerRequest = host::kAppMessageBase + 0x10;
enum SaveRequest : std::uint32_t {
    kSaveDisablePanel = 0,
    kSaveEnablePanel = 1,
    kSaveAdvanceNumber = 2,
};

// The count-down before a delayed grab ticks on this timer of the main window;
// meanwhile the title shows the seconds left.
inline constexpr std::uint16_t kDelayTimer = 1;

// A request of "glimsnap --grab" waits (posted by AskForGrab); and a save has
// ended (posted by the save's last step). Either way a request that waits may
// be taken now. Parameters 0.
inline constexpr std::uint32_t GrabAsked = host::kAppMessageBase + 0x11;
inline constexpr std::uint32_t SaveEnded = host::kAppMessageBase + 0x12;

// The main window's handling of SaveWorkerRequest.
void HandleSaveWorkerRequest(host::Hwnd hwnd, host::MsgParam request);

// The state of the window's grabs, from a request to its save: the requests
// of "glimsnap --grab" that wait, the grab on its way and whom it is for,
// and the count-down of a delayed grab. The main window owns one; all but
// Ask run on the window's thread.
class GrabSession {
  public:
    // `minimized`: the window's own flag, 1 while it is minimised.
    GrabSession(host::Hwnd hwndMain, const std::uint32_t& minimized)
        : hwnd_(hwndMain), minimized_(minimized) {}
    GrabSession(const GrabSession&) = delete;
    GrabSession& operator=(const GrabSession&) = delete;

    // GrabRequest (Print Screen or the Grab command): the picture and the
    // region, after the settings' delay. A request while the delay counts
    // down takes the grab at once.
    void Request();
    // The delay timer ticked.
    void DelayTick();
    bool CountingDown() const { return count_.running; }
    // Stop Saving or Esc: a count-down is ended without a grab. False when none ran.
    bool CancelCountDown();
    // GrabReady (the region is chosen): the save.
    void Ready();

    // From the channel's thread: a request of "glimsnap --grab". Requests
    // wait in the order they came until the program is ready, and are then
    // taken and grabbed for one after another, as Print Screen would.
    void Ask(std::shared_ptr<host::ChannelRequest> request);
    // Takes the request that waits longest, when the program is ready for it.
    void ServeAsked();
    // Refuses every request that waits: the program is closing.
    void DropAsked();

  private:
    // Who a grab is for: the request that asked for it, if one did, and the
    // settings that request's options make of the window's own for this one
    // grab (none: the window's own, read from the panel when it is taken).
    struct Asker {
        std::shared_ptr<host::ChannelRequest> request;
        std::optional<Settings> settings;
        // The window the asker picked, which is grabbed whatever the mode.
        std::optional<host::Rect> frame;
        // The settings the grab is taken with.
        Settings& Used() { return settings ? *settings : CaptureSettings; }
    };
    // The delay before a grab: tenths of a second left, and whom it is for.
    struct CountDown {
        bool running = false;
        std::int32_t tenths = 0;
        Asker asker;
    };

    void Grab(Asker asker);
    void ShowSecondsLeft();
    Asker EndCountDown();
    bool AskerOf(std::shared_ptr<host::ChannelRequest> request, Asker* asker);
    void DelayedGrab(std::shared_ptr<host::ChannelRequest> request);
    bool TakeFreeNumber(Asker& asker);

    host::Hwnd hwnd_;
    const std::uint32_t& minimized_;
    host::RequestQueue asked_; // oldest first
    Asker asker_;              // whom the grab on its way is for, from its picture to its save
    CountDown count_;
    // Set while a grab request is handled: its selection lets messages
    // through, and a request that comes meanwhile waits till it ends.
    bool grabbing_ = false;
    // Whether CaptureRegion is a grab's; until then (the whole screen) a
    // selection starts on the monitor under the pointer.
    bool regionGrabbed_ = false;
};
