// What sway tells through its IPC socket ($SWAYSOCK): the window the user
// works in, or the one shown at a point, each as its rectangle with its title
// bar and borders; and the output with the focus.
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

enum class WindowAt {
    Window,    // one is shown there
    None,      // the point is on no window (the desktop's background, a bar)
    Unreadable // the tree cannot be had or read
};

// The frame of the window shown at (x, y) of the layout in such a tree: of
// those that are visible, a floating one over the tiled ones beneath it.
WindowAt WindowAtInTree(std::string_view json, std::int32_t x, std::int32_t y, LayoutRect* out);

// The name of the output that has the focus in a list as sway's GET_OUTPUTS
// answers it; false when none has it or the text is no such list.
bool FocusedOutputIn(std::string_view json, std::string* name);

// Whether the session has sway's IPC socket at all.
bool SwayIpcThere();

// Asks sway for its tree and finds the focused window's frame in it; false
// when sway cannot be asked or no window has the focus.
bool QuerySwayFocusedFrame(LayoutRect* out);

// Asks sway for its tree and finds the window shown at (x, y) of the layout.
WindowAt QuerySwayWindowAt(std::int32_t x, std::int32_t y, LayoutRect* out);

// Asks sway which output has the focus; false when sway cannot be asked.
bool QuerySwayFocusedOutput(std::string* name);

} // namespace host::wayland
