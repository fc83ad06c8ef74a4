// A one-shot grab to files that keeps no picture of the screen: its region is
// read a band at a time and each band handed to every file output, so its
// memory does not grow with the screen.
#pragma once
#include "capture/grab.h"

#include <optional>

// Whether every output `s` selects can be written from bands (BMP and PNG
// files; not standard output, whose reader may hold the screen still).
bool StreamsToFiles(const Settings& s);

// The grab of the settings' region (the full screen, the active window or a
// monitor) as GrabAndSave makes it without a `choose`, band by band. None,
// with nothing left behind, where it cannot go that way: an output that needs
// the whole picture, a desktop that copies only whole pictures, or a name that
// another program took while the files were written; the caller then grabs
// the usual way.
std::optional<GrabResult> StreamGrabAndSave(const Settings& s, SaveEvents& events);
