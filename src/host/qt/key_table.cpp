/*
 * Translates key codes in both directions by searching one table of pairs from the top.
 * VirtualKeyOf and QtKeyOf differ only in the field they compare and the one they return, so a new
 * key needs just one new row.
 */
#include "host/qt/key_table.h"

namespace host::qt {
namespace {

struct KeyName {
    std::uint16_t vk;
    Qt::Key qt;
};

// Letters and digits have no row: Qt::Key_A gives kVkNone, and TranslateAccelerator can then match
// it only by character. Return and Enter are separate keys in Qt and keep separate rows.
constexpr KeyName kKeys[] = {
    {kVkBackspace, Qt::Key_Backspace},
    {kVkTab, Qt::Key_Tab},
    {kVkBacktab, Qt::Key_Backtab},
    {kVkNewline, Qt::Key_Return},
    {kVkEnter, Qt::Key_Enter},
    {kVkShift, Qt::Key_Shift},
    {kVkCtrl, Qt::Key_Control},
    {kVkAlt, Qt::Key_Alt},
    {kVkEsc, Qt::Key_Escape},
    {kVkSpace, Qt::Key_Space},
    {kVkPageUp, Qt::Key_PageUp},
    {kVkPageDown, Qt::Key_PageDown},
    {kVkEnd, Qt::Key_End},
    {kVkHome, Qt::Key_Home},
    {kVkLeft, Qt::Key_Left},
    {kVkUp, Qt::Key_Up},
    {kVkRight, Qt::Key_Right},
    {kVkDown, Qt::Key_Down},
    {kVkPrintScreen, Qt::Key_Print},
    {kVkInsert, Qt::Key_Insert},
    {kVkDelete, Qt::Key_Delete},
    {kVkF1, Qt::Key_F1},
    {kVkF2, Qt::Key_F2},
    {kVkF3, Qt::Key_F3},
    {kVkF4, Qt::Key_F4},
    {kVkF5, Qt::Key_F5},
    {kVkF6, Qt::Key_F6},
    {kVkF7, Qt::Key_F7},
    {kVkF8, Qt::Key_F8},
    {kVkF9, Qt::Key_F9},
    {kVkF10, Qt::Key_F10},
    {kVkF11, Qt::Key_F11},
    {kVkF12, Qt::Key_F12},
};

// The first match wins, so a second row with the same code would never be found from that side.
// The pointer leads into the constant table and stays valid.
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

Qt::Key QtKeyOf(std::uint16_t virtualKey) {
    const KeyName* k = Find([&](const KeyName& n) { return n.vk == virtualKey; });
    return k ? k->qt : Qt::Key_unknown;
}

} // namespace host::qt
