// Dialog 256: the main window, whose client area is the settings panel.
#include "resources/ids.h"
#include "resources/resources.h"

namespace {

using host::ControlKind;
using host::ControlTemplate;

constexpr std::uint32_t kEntry = host::kTabStop | host::kMargin;
constexpr std::uint32_t kLabel = host::kGroup;
constexpr std::uint32_t kTab = host::kTabStop;
constexpr std::uint32_t kTabGroup = host::kTabStop | host::kGroup;

constexpr ControlTemplate Static(const char* text, std::int16_t x, std::int16_t y, std::int16_t cx,
                                 std::int16_t cy, std::uint16_t id = 0) {
    return {ControlKind::StaticText, id, text, x, y, cx, cy, kLabel, nullptr};
}
constexpr ControlTemplate Entry(std::uint16_t id, const char* text, std::int16_t x, std::int16_t y,
                                std::int16_t cx, std::uint32_t style) {
    return {ControlKind::EntryField, id, text, x, y, cx, 8, kEntry | style, nullptr};
}
constexpr ControlTemplate Check(std::uint16_t id, const char* text, std::int16_t x, std::int16_t y,
                                std::int16_t cx, std::uint32_t style = kTab) {
    return {ControlKind::CheckBox, id, text, x, y, cx, 10, style, nullptr};
}
constexpr ControlTemplate Radio(std::uint16_t id, const char* text, std::int16_t x, std::int16_t y,
                                std::int16_t cx, std::uint32_t style = kTab) {
    return {ControlKind::RadioButton, id, text, x, y, cx, 10, style, nullptr};
}
constexpr ControlTemplate Bar(std::uint16_t id, std::int16_t x, std::int16_t y) {
    return {ControlKind::VScrollBar, id, "", x, y, 11, 12, 0, nullptr};
}
constexpr ControlTemplate Rule(std::int16_t x, std::int16_t y, std::int16_t cx) {
    return {ControlKind::HorizontalRule, 0, "", x, y, cx, 1, 0, nullptr};
}

const ControlTemplate kControls[] = {
    // Everything above the monitor row is a row higher than in the earlier
    // edition's panel, which has no such row; the path two, above the names.
    Static("Path:", 4, 196, 32, 8),
    Entry(kIdPath, ".", 42, 196, 152, host::kAutoScroll),
    Static("Names:", 4, 182, 32, 8, kIdNamesLabel),
    Radio(kIdNumberedNames, "numbered", 42, 180, 68, kTabGroup),
    Radio(kIdDatedNames, "dated", 112, 180, 86),
    Static("Name:", 4, 168, 32, 8),
    Entry(kIdName, "GRAB0000", 42, 168, 56, host::kAutoScroll),
    Static("Nbr:", 112, 168, 20, 8),
    Check(kIdNbrFiles, "", 136, 167, 8, kTabGroup),
    Entry(kIdFileNbr, "0000", 150, 168, 28, host::kRightAligned),
    Bar(kIdFileNbrBar, 180, 166),
    Static("Grab:", 4, 154, 31, 8),
    Radio(kIdFullScreen, "full screen", 42, 152, 68),
    Radio(kIdPartialScreen, "partial screen", 112, 152, 86),
    Radio(kIdActiveWindow, "active window", 42, 142, 72),
    Radio(kIdMonitorGrab, "monitor under the pointer", 42, 132, 150),
    // Beside the modes, after them: a label starts a group, and the modes are one.
    Static("Delay:", 116, 143, 28, 8, kIdDelayLabel),
    Entry(kIdDelay, "0.0", 150, 143, 28, host::kRightAligned),
    Bar(kIdDelayBar, 180, 141),
    Rule(42, 128, 150),
    Static("Formats:", 4, 118, 32, 8),
    Check(kIdSaveClip, "Clipboard", 42, 118, 150),
    Rule(42, 116, 150),
    Static("", 42, 106, 152, 10, kIdPlainOutputs),
    Rule(42, 104, 106),
    Check(kIdSavePseg, "PSEGVELT", 42, 94, 72),
    Static("Scale:", 116, 95, 28, 8),
    Entry(kIdPsegScale, "2.0", 150, 95, 28, host::kRightAligned),
    Bar(kIdPsegScaleBar, 180, 93),
    Check(kIdPsegInvert, "Invert", 72, 82, 72, kTabGroup),
    Rule(42, 80, 106),
    Check(kIdSavePs, "PostScript", 42, 70, 72, kTabGroup),
    Static("Scale:", 116, 71, 28, 8),
    Entry(kIdPsScale, "0.7", 150, 71, 28, host::kRightAligned),
    Bar(kIdPsScaleBar, 180, 69),
    Check(kIdPsFit, "Fit to Page", 72, 56, 72, kTabGroup),
    Radio(kIdPsFormatPs, "PS", 72, 46, 40, kTabGroup),
    Radio(kIdPsFormatEps, "EPS", 114, 46, 40),
    Radio(kIdPsLandscape, "Landscape", 72, 36, 60, kTabGroup),
    Radio(kIdPsPortrait, "Portrait", 134, 36, 60),
    Radio(kIdPsColor, "Color", 72, 26, 40, kTabGroup),
    Radio(kIdPsBw, "B/W", 114, 26, 40),
    Radio(kIdPsBoth, "Both", 156, 26, 40),
    Rule(42, 24, 150),
    Static("Sound:", 4, 16, 32, 8, kIdSoundLabel),
    Check(kIdSound, "Beep when picture grabbed", 42, 14, 154),
    Static("Mouse:", 4, 6, 32, 8, kIdMouseLabel),
    Check(kIdMousePtr, "capture the mouse pointer", 42, 4, 154),
};

} // namespace

const host::DialogTemplate kMainDialog = {
    .id = kIdMainWindow,
    .title = "Glimmet",
    .x = 4,
    .y = 4,
    .cx = 200,
    .cy = 222,
    .frameStyle = host::kFrameTitleBar | host::kFrameWindowMenu | host::kFrameMinimiseButton |
                  host::kFrameDialogBorder | host::kFrameActionBar | host::kFrameScreenRelative,
    .controls = kControls,
    .accelerators = &kMainAccelerators,
    .icon = &kIcon,
};
