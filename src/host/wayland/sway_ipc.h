// The window the user works in, as sway tells it through its IPC socket
// ($SWAYSOCK): the focused window's rectangle with its title bar and borders.
#pragma once
#include <cstdint>
#include <string_view>

namespace host::wayland {

// A rectangle of the compositor's layout: logical pels, y downward.
struct LayoutRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// The focused window's frame in a tree as sway's GET_TREE answers it; false
// when the tree cannot be read or no window has the focus (an empty
// workspace has it).
bool FocusedFrameInTree(std::string_view json, LayoutRect* out);

// Whether the session has sway's IPC socket at all.
bool SwayIpcThere();

// Asks sway for its tree and finds the focused window's frame in it; false
// when sway cannot be asked or no window has the focus.
bool QuerySwayFocusedFrame(LayoutRect* out);

} // namespace host::wayland
