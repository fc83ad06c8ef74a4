// The colour format of a Wayland session as the host's display-format
// service: every output shows true colour, 24 bits.
#pragma once

namespace host::wayland {

void InstallDisplayFormat();

} // namespace host::wayland
