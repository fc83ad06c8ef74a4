#include "host/wayland/display_format.h"

#include "host/screen.h"

namespace host::wayland {

void InstallDisplayFormat() {
    // Frames come as 8 bits a channel whatever the outputs scan out.
    SetDisplayFormatHandler([] { return DisplayFormat{24, {}}; });
}

} // namespace host::wayland
