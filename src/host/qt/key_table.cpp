#include "host/qt/key_table.h"

// Keysyms only: macros with the XK_ prefix, no clash with Qt.
#include <X11/keysym.h>

namespace host::qt {
namespace {

struct KeyName {
    std::uint16_t vk;
    Qt::Key qt;
    std::uint32_t keysym;
};

constexpr KeyName kKeys[] = {
    {kVkBackspace, Qt::Key_Backspace, XK_BackSpace},
    {kVkTab, Qt::Key_Tab, XK_Tab},
    {kVkBacktab, Qt::Key_Backtab, XK_ISO_Left_Tab},
    {kVkNewline, Qt::Key_Return, XK_Return},
    {kVkEnter, Qt::Key_Enter, XK_KP_Enter},
    {kVkShift, Qt::Key_Shift, XK_Shift_L},
    {kVkShift, Qt::Key_Shift, XK_Shift_R},
    {kVkCtrl, Qt::Key_Control, XK_Control_L},
    {kVkCtrl, Qt::Key_Control, XK_Control_R},
    {kVkAlt, Qt::Key_Alt, XK_Alt_L},
    {kVkAlt, Qt::Key_Alt, XK_Alt_R},
    {kVkEsc, Qt::Key_Escape, XK_Escape},
    {kVkSpace, Qt::Key_Space, XK_space},
    {kVkPageUp, Qt::Key_PageUp, XK_Prior},
    {kVkPageDown, Qt::Key_PageDown, XK_Next},
    {kVkEnd, Qt::Key_End, XK_End},
    {kVkHome, Qt::Key_Home, XK_Home},
    {kVkLeft, Qt::Key_Left, XK_Left},
    {kVkUp, Qt::Key_Up, XK_Up},
    {kVkRight, Qt::Key_Right, XK_Right},
    {kVkDown, Qt::Key_Down, XK_Down},
    {kVkPrintScreen, Qt::Key_Print, XK_Print},
    {kVkInsert, Qt::Key_Insert, XK_Insert},
    {kVkDelete, Qt::Key_Delete, XK_Delete},
    {kVkF1, Qt::Key_F1, XK_F1},
    {kVkF2, Qt::Key_F2, XK_F2},
    {kVkF3, Qt::Key_F3, XK_F3},
    {kVkF4, Qt::Key_F4, XK_F4},
    {kVkF5, Qt::Key_F5, XK_F5},
    {kVkF6, Qt::Key_F6, XK_F6},
    {kVkF7, Qt::Key_F7, XK_F7},
    {kVkF8, Qt::Key_F8, XK_F8},
    {kVkF9, Qt::Key_F9, XK_F9},
    {kVkF10, Qt::Key_F10, XK_F10},
    {kVkF11, Qt::Key_F11, XK_F11},
    {kVkF12, Qt::Key_F12, XK_F12},
};

template <class Match> const KeyName* Find(Match match) {
    for (const KeyName& k : kKeys)
        if (match(k)) return &k;
    return nullptr;
}

} // namespace

std::uint16_t VirtualKeyOf(int qtKey) {
    const KeyName* k = Find([&](const KeyName& n) { return n.qt == qtKey; });
    return k ? k->vk : std::uint16_t(kVkNone);
}

std::uint16_t VirtualKeyOfKeysym(std::uint32_t keysym) {
    const KeyName* k = Find([&](const KeyName& n) { return n.keysym == keysym; });
    return k ? k->vk : std::uint16_t(kVkNone);
}

Qt::Key QtKeyOf(std::uint16_t virtualKey) {
    const KeyName* k = Find([&](const KeyName& n) { return n.vk == virtualKey; });
    return k ? k->qt : Qt::Key_unknown;
}

std::uint32_t KeysymOf(std::uint16_t virtualKey) {
    const KeyName* k = Find([&](const KeyName& n) { return n.vk == virtualKey; });
    return k ? k->keysym : 0;
}

} // namespace host::qt
