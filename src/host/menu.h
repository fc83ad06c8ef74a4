// Menus: the action bar of a frame and its window menu.
//
// Items are found by id in the menu given and in all its pull-downs. Choosing
// an item posts Msg::Command (source kSourceMenu) to the menu's owner; before a
// pull-down opens the owner is sent Msg::InitMenu with the pull-down's id and
// its Hmenu, so it can set check marks and enabled states.
#pragma once
#include "host/templates.h"
#include "host/types.h"

#include <cstdint>

namespace host {

using Hmenu = Handle<struct MenuTag>;
inline constexpr Hmenu kNoMenu{};

// The id that Msg::InitMenu reports for the window menu.
inline constexpr std::uint16_t kWindowMenuId = 0x8002;

// The window menu's standard items, at these positions until the program
// changes it. Choosing one carries the action out (Close sends Msg::Close).
inline constexpr std::uint16_t kWindowCmdRestore = 0x8008;
inline constexpr std::uint16_t kWindowCmdMove = 0x8001;
inline constexpr std::uint16_t kWindowCmdSize = 0x8000;
inline constexpr std::uint16_t kWindowCmdMinimise = 0x8003;
inline constexpr std::uint16_t kWindowCmdMaximise = 0x8004;
inline constexpr std::uint16_t kWindowCmdClose = 0x8005;
//   0 "~Restore", 1 "~Move", 2 "~Size", 3 "Mi~nimize", 4 "Ma~ximize",
//   5 separator, 6 "~Close\tAlt+F4"

// Builds the menu from its template and makes it the frame's action bar.
Hmenu LoadMenu(Hwnd frame, const MenuTemplate& menu);
// The frame's action bar, or kNoMenu.
Hmenu ActionBar(Hwnd frame);
// The pull-down of the frame's window menu (it opens on a right click on the
// frame's background, and with Alt+Space), or kNoMenu without kFrameWindowMenu.
Hmenu WindowMenu(Hwnd frame);

// Items by id, searching pull-downs. Disabling a pull-down's own item makes
// the whole pull-down unreachable. False when the id is not found.
bool EnableMenuItem(Hmenu menu, std::uint16_t id, bool enabled);
bool IsMenuItemEnabled(Hmenu menu, std::uint16_t id);
bool CheckMenuItem(Hmenu menu, std::uint16_t id, bool checked);
bool IsMenuItemChecked(Hmenu menu, std::uint16_t id);
bool SetMenuItemText(Hmenu menu, std::uint16_t id, const char* text);
bool DeleteMenuItem(Hmenu menu, std::uint16_t id);

// Items by position in this menu only (separators count).
int MenuItemCount(Hmenu menu);
// The id of the item at a position (0 for a separator), or -1 past the end.
int MenuItemIdAt(Hmenu menu, int position);
Hmenu SubmenuAt(Hmenu menu, int position);
bool DeleteMenuItemAt(Hmenu menu, int position);
// Appends at the end of this menu.
bool AppendMenuItem(Hmenu menu, std::uint16_t id, const char* text);
bool AppendMenuSeparator(Hmenu menu);

} // namespace host
