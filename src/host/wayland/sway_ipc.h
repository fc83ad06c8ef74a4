// What sway tells through its IPC socket ($SWAYSOCK): the focused window's
// rectangle with its title bar and borders, and the output with the focus.
#pragma once
#include <cstdint>
#include <string>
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

// The name of the output that has the focus in a list as sway's GET_OUTPUTS
// answers it; false when none has it or the text is no such list.
bool FocusedOutputIn(std::string_view json, std::string* name);

// Whether the session has sway's IPC socket at all.
bool SwayIpcThere();

// Asks sway for its tree and finds the focused window's frame in it; false
// when sway cannot be asked or no window has the focus.
bool QuerySwayFocusedFrame(LayoutRect* out);

// Asks sway which output has the focus; false when sway cannot be asked.
bool QuerySwayFocusedOutput(std::string* name);

} // namespace host::wayland
