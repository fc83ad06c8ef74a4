// The desktop of a Wayland session: the outputs' layout as one screen, screen
// copies through wlr-screencopy (every output pasted into one picture in
// logical pels), the active window from sway's IPC. Only this folder sees the
// Wayland protocols; nothing of them shows in this header.
#pragma once
#include "host/desktop.h"

#include <memory>
#include <string>

namespace host::wayland {

// The desktop services on a connection of their own to the session's Wayland
// display; null (with *why) when it cannot be reached or offers no way to copy
// the screen. Callable from any thread.
std::shared_ptr<const host::DesktopServices> OpenDesktopServices(std::string* why);

// A pel of an output's frame seen through its transform: the pel of the frame
// (width by height as the compositor sends it) that shows at (u, v) of the
// output as the user sees it.
void FramePelAt(std::int32_t transform, std::int32_t width, std::int32_t height, std::int32_t u,
                std::int32_t v, std::int32_t* x, std::int32_t* y);

} // namespace host::wayland
