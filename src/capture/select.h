// The partial-screen selection: the user drags out or moves a rectangle on
// the frozen screen, and only that rectangle is saved.
#pragma once
#include "host/window.h"

// Runs the selection (bReady already 0): sets CaptureRegion and posts
// GrabReady to the main window, or sets bReady back to 1.
void SelectRegion(host::Hwnd hwndMain);
