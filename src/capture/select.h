// The partial-screen selection: the user drags out or moves a rectangle on
// the frozen screen, and only that rectangle is saved.
#pragma once
#include "host/window.h"

// Runs the selection (bReady already 0): sets CaptureRegion and posts
// GrabReady to the main window, or sets bReady back to 1 (cancelled, a box of
// no area, no update lock to be had). A close or quit arriving meanwhile ends
// it and is passed on.
void SelectRegion(host::Hwnd hwndMain);
