// The main window's road of a grab: Print Screen, the Grab command and the
// requests of "glimsnap --grab" start it; the window reads its panel first,
// flashes its icon when minimised, beeps, and shows the save's strip, boxes
// and number on its panel.
#pragma once
#include "host/request_channel.h"
#include "host/window.h"

#include <cstdint>
#include <memory>

// The save's calls that the main window carries out on its own thread; the
// worker sends them (SendMessage) and waits. mp1: one of SaveRequest.
inline constexpr std::uint32_t SaveWorkerRequest = host::kAppMessageBase + 0x10;
enum SaveRequest : std::uint32_t {
    kSaveDisablePanel = 0,
    kSaveEnablePanel = 1,
    kSaveAdvanceNumber = 2,
};

// The main window's handling of GrabRequest (from Print Screen or the Grab
// command): the picture and the region, after the settings' delay. A request
// while the delay counts down takes the grab at once.
void HandleGrabRequest(host::Hwnd hwndMain);

// The count-down before a delayed grab ticks on this timer of the main window;
// meanwhile the title shows the seconds left.
inline constexpr std::uint16_t kDelayTimer = 1;
void HandleDelayTimer(host::Hwnd hwndMain);
bool CountingDown();
// Stop Saving or Esc: a count-down is ended without a grab. False when none ran.
bool CancelCountDown(host::Hwnd hwndMain);
// The main window's handling of GrabReady (the region is chosen): the save.
void HandleGrabReady(host::Hwnd hwndMain);
// The main window's handling of SaveWorkerRequest.
void HandleSaveWorkerRequest(host::Hwnd hwnd, host::MsgParam request);

// A request of "glimsnap --grab" waits (posted by AskForGrab); and a save has
// ended (posted by the save's last step). Either way a request that waits may
// be taken now. Parameters 0.
inline constexpr std::uint32_t GrabAsked = host::kAppMessageBase + 0x11;
inline constexpr std::uint32_t SaveEnded = host::kAppMessageBase + 0x12;

// Hands a request of the channel to the window, from the channel's thread.
// Requests wait in the order they came until the program is ready, and are
// then taken and grabbed for one after another, as Print Screen would.
void AskForGrab(host::Hwnd hwndMain, std::shared_ptr<host::ChannelRequest> request);
// Takes the request that waits longest, when the program is ready for it.
void ServeAskedGrabs(host::Hwnd hwndMain);
// Refuses every request that waits: the program is closing.
void DropAskedGrabs();
