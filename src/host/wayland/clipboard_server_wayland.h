// The Wayland clipboard offered and served by this process alone, through
// data control, in the forms the running program offers.
#pragma once
#include "host/clipboard.h"

#include <string>

namespace host::wayland {

// Offers the picture, then calls ready: with an empty problem once the
// compositor holds the offer, else with the reason (and returns). Serves until
// another program's selection replaces it and the transfers under way are
// done, or the compositor goes away.
void ServeDataControlClipboard(ClipboardPicture picture, void (*ready)(const std::string& problem));

} // namespace host::wayland
