// The window's save runs on a worker thread of its own, so the window goes on
// answering while the files are written.
#pragma once
#include "capture/save.h"

#include <memory>

// Starts RunSave on the save thread (bReady already 0); the thread sets
// bReady to 1 as the save ends, just before Ended. False when no thread could
// be started: nothing was told to `events`, and bReady is still 0.
bool StartSaveWorker(std::unique_ptr<SaveJob> job, std::unique_ptr<SaveEvents> events);

// Stops a save that is running and ends the save thread, serving
// the thread's calls to the main window meanwhile. Returns at once when no
// thread runs.
void StopSaveWorker();
