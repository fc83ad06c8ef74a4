/*
 * Supplies the dialog, menu and accelerator templates the tests open, and the window procedure
 * that stands in for a program. Each message is first appended to the shared recorder, then
 * answered according to the settings a test has stored there. Tests therefore set those fields
 * before triggering an event and read the record afterwards. Ids in the templates are repeated as
 * literals in the tests, so the two must change together.
 */
#include "fixture.h"

#include <string>

namespace hosttest {

// The procedure is a plain function with no object of its own, so the tests reach it through this
// global. SetUp replaces it with a fresh Recorder, which keeps settings from leaking into the next
// test.
Recorder gRec;

MsgResult TestProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    // Recorded before any handling, so a notification caused by the handler itself lands after the
    // one that triggered it.
    gRec.seen.push_back(Seen{msg, mp1, mp2, std::this_thread::get_id()});
    switch (msg) {
    case Msg::Control:
        if (gRec.echoControl && LowWord(mp1) == gRec.echoControl &&
            HighWord(mp1) == kEntryChanged) {
            char text[64];
            GetItemText(window, gRec.echoControl, text, sizeof text);
            if (std::string(text) == gRec.echoWhen) {
                // The id is kept in a local because the next line zeroes the field, and the nested
                // call still needs it.
                std::uint16_t id = gRec.echoControl;
                gRec.echoControl = 0; // once: the echo's own notification must not loop
                SetItemText(window, id, gRec.echoText);
            }
        }
        return 0;
    case Msg::VScroll:
        // A negative scrollTo leaves the bar alone. Setting the position also sets the range again
        // to 0 through 99.
        if (gRec.scrollTo >= 0) SetScrollBar(window, LowWord(mp1), gRec.scrollTo, 0, 99);
        return 1;
    case Msg::Command:
        if (gRec.handleCommands) return 0;
        return DefDialogProc(window, msg, mp1, mp2);
    case Msg::InitDialog:
        return 0;
    case Msg::MinMaxFrame: {
        FramePos pos = *ParamPointer<const FramePos>(mp1);
        // The whole structure is stored by value, so tests can read it after this message has
        // returned.
        gRec.states.push_back(pos);
        if (pos.state == kFrameRestored) gRec.wasMinimisedDuringRestore = IsWindowMinimised(window);
        return 0;
    }
    default:
        return DefDialogProc(window, msg, mp1, mp2);
    }
}

namespace {
// Order matters: kGroup marks where a group begins, so A, B and C form one and X starts the next.
// Dropping the flag on X would join the two. The y values count upwards, so the row at 90 is the
// top one.
constexpr ControlTemplate kPanelControls[] = {
    {ControlKind::StaticText, 0, "Name:", 4, 90, 30, 8, kGroup},
    {ControlKind::EntryField, kName, "FIRST", 40, 90, 60, 8, kTabStop | kMargin | kAutoScroll},
    {ControlKind::EntryField, kNumber, "0", 110, 90, 20, 8, kTabStop | kMargin | kRightAligned},
    {ControlKind::CheckBox, kNbr, "~Numbered", 4, 76, 60, 10, kGroup | kTabStop},
    {ControlKind::RadioButton, kRadioA, "A", 4, 60, 30, 10, kGroup | kTabStop},
    {ControlKind::RadioButton, kRadioB, "B", 40, 60, 30, 10, kTabStop},
    {ControlKind::RadioButton, kRadioC, "C", 80, 60, 30, 10, kTabStop},
    {ControlKind::RadioButton, kRadioX, "X", 4, 44, 30, 10, kGroup | kTabStop},
    {ControlKind::RadioButton, kRadioY, "Y", 40, 44, 30, 10, kTabStop},
    {ControlKind::VScrollBar, kBar, "", 140, 40, 11, 12, 0},
    {ControlKind::HorizontalRule, 0, "", 4, 36, 150, 1, 0},
    {ControlKind::StaticText, kShown, "Shown", 4, 20, 40, 8, kGroup},
};
// Both letter cases are listed, so the command fires with Alt whether or not Shift is held.
constexpr Accelerator kAccels[] = {
    {kAccelChar | kAccelAlt, 'X', 410},
    {kAccelChar | kAccelAlt, 'x', 410},
    {kAccelVirtualKey, kVkF3, 410},
};
constexpr AcceleratorTable kAccelTable{256, kAccels};

constexpr ControlTemplate kModalControls[] = {
    {ControlKind::StaticText, 0, "Sure?", 4, 30, 60, 8, kCentred},
    {ControlKind::PushButton, kOk, "~OK", 4, 4, 40, 14, kGroup | kTabStop | kDefault},
};

// The separator takes up a position of its own, so this pull-down counts four items and 410 sits
// at index 3.
constexpr MenuItemTemplate kGrabItems[] = {
    {401, "~Grab\t<PrintScreen>", 0, {}},
    {402, "~Stop Saving", 0, {}},
    {0, "", kMenuSeparator, {}},
    {410, "e~Xit\tF3", 0, {}},
};
constexpr MenuItemTemplate kDitherItems[] = {
    {511, "4x4 Matrice", 0, {}},
    {512, "6x6 Matrice", 0, {}},
};
constexpr MenuItemTemplate kOptionItems[] = {
    {501, "Defaults", 0, {}},
    {510, "PSEG Dither", 0, kDitherItems},
    {590, "Save Options", kMenuDisabled, {}},
};
constexpr MenuItemTemplate kActionBar[] = {
    {400, "~Grab", 0, kGrabItems},
    {500, "~Options", 0, kOptionItems},
};
} // namespace

// The header's extern declaration gives these constants external linkage; without it a const at
// namespace scope would be private to its source file.
const DialogTemplate kPanel{256,
                            "Panel",
                            4,
                            4,
                            160,
                            130,
                            kFrameTitleBar | kFrameWindowMenu | kFrameMinimiseButton |
                                kFrameDialogBorder | kFrameActionBar,
                            kPanelControls,
                            &kAccelTable,
                            nullptr};
const DialogTemplate kModal{
    330,     "Modal", 0, 0, 80, 40, kFrameTitleBar | kFrameDialogBorder, kModalControls,
    nullptr, nullptr};
const MenuTemplate kMenu{256, kActionBar};

} // namespace hosttest
