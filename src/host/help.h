// The help manager: a help window that shows panels of a help library file.
//
// A help instance is built from a help table of the program's resources and a
// help library. F1 in a window associated with the instance shows the panel
// that the window's subtable gives for the focused control (or for the menu
// item under the pointer while a pull-down is open), else the window's
// extended-help panel. A panel that the library lacks is reported to the
// associated window as Msg::HelpError with kHelpErrorNoPanel.
//
// Help library format (plain UTF-8 text):
//
//   # a comment line (only before the first panel)
//   :panel 256 General help
//   The first paragraph of panel 256, as many lines as it likes.
//
//   A blank line starts a new paragraph. A line that starts with "- " is an
//   item of a list.
//   :panel 260 Path
//   ...
//
// A line ":panel <number> <title>" starts a panel; every following line up to
// the next ":panel" line is its body. Panels appear in the contents in the order
// of the file. Numbers are decimal, 1 to 65535; a number given twice keeps the
// first panel. A file without any panel is not a help library.
#pragma once
#include "host/templates.h"
#include "host/types.h"
#include "host/window.h"

#include <cstdint>

namespace host {

using Hhelp = Handle<struct HelpTag>;
inline constexpr Hhelp kNoHelp{};

// Error codes (Msg::HelpError's mp1, HelpInit::returnCode).
inline constexpr std::uint32_t kHelpErrorNone = 0;
inline constexpr std::uint32_t kHelpErrorNoLibrary = 0x1001;  // cannot be opened or read
inline constexpr std::uint32_t kHelpErrorBadLibrary = 0x1002; // not in the format above
inline constexpr std::uint32_t kHelpErrorNoPanel = 0x1003;    // the panel is not in it
inline constexpr std::uint32_t kHelpErrorNoTable = 0x1004;    // no help table given
inline constexpr std::uint32_t kHelpErrorOutOfMemory = 0x2007;

struct HelpInit {
    std::uint32_t returnCode = 0; // filled in by CreateHelpInstance
    const HelpTable* table = nullptr;
    const char* windowTitle = "";
    bool showPanelIds = false;
    // The library's file name; a name without "/" is looked up beside the
    // executable, then in the current directory.
    const char* library = "";
};

// Creates an instance. Returns kNoHelp when no help window can be made at all;
// otherwise the instance, with init->returnCode nonzero when the library could
// not be loaded (the instance is then of no use and should be destroyed).
Hhelp CreateHelpInstance(Hab anchor, HelpInit* init);
void DestroyHelpInstance(Hhelp help);
// F1 in the window (and in its controls) then asks this instance.
bool AssociateHelpInstance(Hhelp help, Hwnd window);

// Display requests. They return false and send Msg::HelpError when they fail.
bool DisplayHelpPanel(Hhelp help, std::uint16_t panel);
bool DisplayHelpContents(Hhelp help);
// Help on using the help window itself.
bool DisplayHelpOnHelp(Hhelp help);
// The panel shown now, 0 when the help window is hidden (for tests); the
// contents and the help on help count as these two numbers.
inline constexpr std::uint16_t kHelpContentsShown = 0xFFFF;
inline constexpr std::uint16_t kHelpOnHelpShown = 0xFFFE;
std::uint16_t ShownHelpPanel(Hhelp help);

} // namespace host
