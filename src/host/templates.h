// Resource templates: dialogs, menus, accelerators, help tables, strings and
// pictures as constant data. The program keeps its resources as tables of these
// types; the host builds windows, menus and help from them.
//
// Dialog positions and sizes are in dialog units: a quarter of the dialog font's
// average character width horizontally, an eighth of its height vertically.
// Positions are lower-left corners, measured from the lower-left corner of the
// dialog's client area, y upward.
#pragma once
#include "host/types.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

// ---------------------------------------------------------------------------
// Pictures: bitmaps, icons and pointers.

// Pels are palette indices, one byte each, rows from the top down. A pointer's
// hot spot counts from the picture's lower-left corner. Pels of the
// transparent index are not drawn (-1: every pel is drawn).
struct Picture {
    std::uint16_t id = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::span<const Rgb> palette;
    const std::uint8_t* pels = nullptr; // width * height bytes
    std::int16_t hotX = 0;
    std::int16_t hotY = 0;
    std::int16_t transparent = -1;
};

// ---------------------------------------------------------------------------
// Dialogs

enum class ControlKind : std::uint8_t {
    StaticText,     // text; left-aligned unless kCentred or kRightAligned
    EntryField,     // one line of editable text
    CheckBox,       // auto check box: a click toggles it
    RadioButton,    // auto radio button: a click checks it, the others of its group clear
    PushButton,     // posts Msg::Command with its id
    VScrollBar,     // vertical scroll bar reporting Msg::VScroll; the program moves it
    HorizontalRule, // a filled rectangle (a line one unit high)
    StaticPicture,  // shows `picture` at its own size, lower-left corner at (x, y)
};

enum ControlStyle : std::uint32_t {
    kGroup = 0x0001,        // first control of a group (tab group, radio group)
    kTabStop = 0x0002,      // Tab stops here
    kAutoScroll = 0x0004,   // entry field scrolls its text horizontally
    kMargin = 0x0008,       // entry field has a frame drawn around its rectangle
    kRightAligned = 0x0010, // text is right-aligned
    kCentred = 0x0020,      // text is centred
    kDefault = 0x0040,      // the default push button: Enter presses it
    kHidden = 0x0080,       // created invisible
    kDisabled = 0x0100,     // created disabled
    kReadOnly = 0x0200,     // entry field cannot be typed into
};

struct ControlTemplate {
    ControlKind kind = ControlKind::StaticText;
    std::uint16_t id = 0; // 0 for controls the program never addresses
    const char* text = "";
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    std::uint32_t style = 0;          // ControlStyle bits
    const Picture* picture = nullptr; // StaticPicture only
};

enum FrameStyle : std::uint32_t {
    kFrameTitleBar = 0x0001,
    kFrameWindowMenu = 0x0002, // the window menu (restore, move, ..., close)
    kFrameMinimiseButton = 0x0004,
    kFrameMaximiseButton = 0x0008,
    kFrameDialogBorder = 0x0010,    // fixed size
    kFrameSizeBorder = 0x0020,      // the user may resize it
    kFrameActionBar = 0x0040,       // leaves room for a menu bar (LoadMenu fills it)
    kFrameVisible = 0x0080,         // shown when created
    kFramePointerRelative = 0x0100, // (x, y) counts from the pointer's position
    kFrameScreenRelative = 0x0200,  // (x, y) counts from the screen's lower-left corner
};

struct AcceleratorTable;

struct DialogTemplate {
    std::uint16_t id = 0;
    const char* title = "";
    std::int16_t x = 0; // lower-left corner of the frame, see kFrame...Relative
    std::int16_t y = 0;
    std::int16_t cx = 0; // the whole frame, action bar included
    std::int16_t cy = 0;
    std::uint32_t frameStyle = 0;
    std::span<const ControlTemplate> controls;
    const AcceleratorTable* accelerators = nullptr;
    const Picture* icon = nullptr;
};

// ---------------------------------------------------------------------------
// Menus. A "~" marks the mnemonic, a "\t" separates the accelerator text.

enum MenuItemFlags : std::uint32_t {
    kMenuSeparator = 0x0001,
    kMenuDisabled = 0x0002,
    kMenuChecked = 0x0004,
};

struct MenuItemTemplate {
    std::uint16_t id = 0;
    const char* text = "";
    std::uint32_t flags = 0;
    std::span<const MenuItemTemplate> submenu; // non-empty: the item opens a pull-down
};

struct MenuTemplate {
    std::uint16_t id = 0;
    std::span<const MenuItemTemplate> items; // the action bar's items
};

// ---------------------------------------------------------------------------
// Accelerators

enum AccelFlags : std::uint32_t {
    kAccelChar = 0x0001,       // key is a character ('X'); compared exactly
    kAccelVirtualKey = 0x0002, // key is a VirtualKey
    kAccelShift = 0x0010,
    kAccelCtrl = 0x0020,
    kAccelAlt = 0x0040,
};

struct Accelerator {
    std::uint32_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0; // posted as Msg::Command, source kSourceAccelerator
};

struct AcceleratorTable {
    std::uint16_t id = 0;
    std::span<const Accelerator> entries;
};

// ---------------------------------------------------------------------------
// Help tables: for each window (by its dialog id) the subtable that maps the
// ids of its controls and menu items to help panels, and the window's
// extended-help panel (shown when the focus has no entry of its own).

struct HelpItem {
    std::uint16_t item = 0;
    std::uint16_t panel = 0;
};

struct HelpSubtable {
    std::uint16_t id = 0;
    std::span<const HelpItem> items;
};

struct HelpWindow {
    std::uint16_t window = 0;
    const HelpSubtable* subtable = nullptr;
    std::uint16_t extendedPanel = 0;
};

struct HelpTable {
    std::uint16_t id = 0;
    std::span<const HelpWindow> windows;
};

// ---------------------------------------------------------------------------
// Strings

struct StringEntry {
    std::uint16_t id = 0;
    const char* text = "";
};

struct StringTable {
    std::span<const StringEntry> entries;
};

// Copies string `id` into buffer (at most size - 1 characters and a zero);
// returns the length copied, 0 when there is no such string.
std::size_t LoadString(const StringTable& table, std::uint16_t id, char* buffer, std::size_t size);

} // namespace host
