// The screen grab, in two steps: GrabRequest copies the screen and chooses the
// region, GrabReady starts the save.
#pragma once
#include "host/window.h"

// The main window's handling of GrabRequest (from Print Screen or the Grab command).
void HandleGrabRequest(host::Hwnd hwndMain);
// The main window's handling of GrabReady (the region is chosen).
void HandleGrabReady(host::Hwnd hwndMain);
