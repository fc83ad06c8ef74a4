// The save worker: writes the grabbed region to every selected output on a
// thread of its own, with the progress strip, Stop Saving, error boxes, the
// file-number advance, the beeps and the after-save command.
#pragma once
#include "capture/save_outputs.h"
#include "host/window.h"
#include "settings/settings.h"

#include <cstdint>

// The worker's requests that the main window carries out on its own thread;
// the worker sends them (SendMessage) and waits. mp1: one of SaveRequest.
inline constexpr std::uint32_t SaveWorkerRequest = host::kAppMessageBase + 0x10;
enum SaveRequest : std::uint32_t {
    kSaveDisablePanel = 0,
    kSaveEnablePanel = 1,
    kSaveAdvanceNumber = 2,
};
// The main window's handling of SaveWorkerRequest.
void HandleSaveWorkerRequest(host::Hwnd hwnd, host::MsgParam request);

// Starts the save of CaptureRegion with the settings as they stand now. A
// thread that cannot be started is reported in a box and leaves the program
// ready again.
void StartSaveWorker(host::Hwnd hwndMain);

// Stops a save that is running and waits until its worker has ended, serving
// the worker's calls to the main window meanwhile. Returns at once when no
// save runs.
void StopSaveWorker();
