// The main window's road of a grab: Print Screen and the Grab command start
// it, the window reads its panel first, flashes its icon when minimised,
// beeps, and shows the save's strip, boxes and number on its panel.
#pragma once
#include "host/window.h"

#include <cstdint>

// The save's calls that the main window carries out on its own thread; the
// worker sends them (SendMessage) and waits. mp1: one of SaveRequest.
inline constexpr std::uint32_t SaveWorkerRequest = host::kAppMessageBase + 0x10;
enum SaveRequest : std::uint32_t {
    kSaveDisablePanel = 0,
    kSaveEnablePanel = 1,
    kSaveAdvanceNumber = 2,
};

// The main window's handling of GrabRequest (from Print Screen or the Grab
// command): the picture and the region.
void HandleGrabRequest(host::Hwnd hwndMain);
// The main window's handling of GrabReady (the region is chosen): the save.
void HandleGrabReady(host::Hwnd hwndMain);
// The main window's handling of SaveWorkerRequest.
void HandleSaveWorkerRequest(host::Hwnd hwnd, host::MsgParam request);
