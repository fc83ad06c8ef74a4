/*
 * Translates between X keysyms and the program's virtual keys through one table, searched from the
 * top in both directions.
 */
#include "host/x11/keys.h"

#include "host/window.h"

#include <X11/keysym.h>

namespace host::x11 {
namespace {

struct KeyName {
    std::uint16_t vk;
    std::uint32_t keysym;
};

// Row order matters where a virtual key has two rows: both Shift keysyms give kVkShift, but
// kVkShift gives back XK_Shift_L, the earlier one. The main Return key and the keypad's Enter stay
// apart.
constexpr KeyName kKeys[] = {
    {kVkBackspace, XK_BackSpace},
    {kVkTab, XK_Tab},
    {kVkBacktab, XK_ISO_Left_Tab},
    {kVkNewline, XK_Return},
    {kVkEnter, XK_KP_Enter},
    {kVkShift, XK_Shift_L},
    {kVkShift, XK_Shift_R},
    {kVkCtrl, XK_Control_L},
    {kVkCtrl, XK_Control_R},
    {kVkAlt, XK_Alt_L},
    {kVkAlt, XK_Alt_R},
    {kVkEsc, XK_Escape},
    {kVkSpace, XK_space},
    {kVkPageUp, XK_Prior},
    {kVkPageDown, XK_Next},
    {kVkEnd, XK_End},
    {kVkHome, XK_Home},
    {kVkLeft, XK_Left},
    {kVkUp, XK_Up},
    {kVkRight, XK_Right},
    {kVkDown, XK_Down},
    {kVkPrintScreen, XK_Print},
    {kVkInsert, XK_Insert},
    {kVkDelete, XK_Delete},
    {kVkF1, XK_F1},
    {kVkF2, XK_F2},
    {kVkF3, XK_F3},
    {kVkF4, XK_F4},
    {kVkF5, XK_F5},
    {kVkF6, XK_F6},
    {kVkF7, XK_F7},
    {kVkF8, XK_F8},
    {kVkF9, XK_F9},
    {kVkF10, XK_F10},
    {kVkF11, XK_F11},
    {kVkF12, XK_F12},
};

} // namespace

std::uint16_t VirtualKeyOfKeysym(std::uint32_t keysym) {
    for (const KeyName& k : kKeys)
        if (k.keysym == keysym) return k.vk;
    // Letters and digits have no row and end here, so KeyWatcher::Drain leaves them out.
    return kVkNone;
}

std::uint32_t KeysymOfVirtualKey(std::uint16_t virtualKey) {
    for (const KeyName& k : kKeys)
        if (k.vk == virtualKey) return k.keysym;
    // 0 is X's NoSymbol.
    return 0;
}

} // namespace host::x11
