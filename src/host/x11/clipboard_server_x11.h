// The CLIPBOARD selection of the X display owned and served by this process
// alone, in the forms the running program offers (image/png, image/bmp).
#pragma once
#include "host/clipboard.h"

#include <string>

namespace host::x11 {

// Takes the selection for the picture, then calls ready: with an empty
// problem once the selection is ours, else with the reason (and returns).
// Serves until another program owns the selection and the transfers under
// way are done, or the display goes away. The picture is dropped once its
// forms are made.
void ServeClipboardSelection(ClipboardPicture picture, void (*ready)(const std::string& problem));

} // namespace host::x11
