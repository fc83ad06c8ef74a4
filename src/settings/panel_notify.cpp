// The panel's control notifications and scroll-bar reports.
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/choice_ids.h"
#include "settings/numbers.h"
#include "settings/outputs.h"
#include "settings/panel.h"
#include "settings/panel_fields.h"
#include "settings/settings.h"

namespace {

// The record is flipped, not read from the check box, so the two must agree beforehand;
// ShowSettings brings them into step. Any nonzero flag counts as on.
void Toggle(std::uint32_t& flag) {
    flag = flag ? 0 : 1;
}

void ShowNameDigits(host::Hwnd hwnd) {
    if (!CaptureSettings.bNbrFiles) return;
    WriteNameDigits();
    ShowText(hwnd, kIdName, CaptureSettings.szOutName);
}

void FileNbrChanged(host::Hwnd hwnd) {
    std::uint32_t& ignore = PanelOf(hwnd).bIgnoreNbrChange;
    if (ignore) {
        ignore = 0;
    } else {
        char text[16];
        host::GetItemText(hwnd, kIdFileNbr, text, sizeof text);
        ReadFileNbr(text, &CaptureSettings.sFileNbr);
        PutFileNbr(hwnd, &ignore);
        ShowFileNbrBar(hwnd);
    }
    ShowNameDigits(hwnd);
}

// A scale field changed: take the number; from 0 to the high bound it moves
// the bar, else the value is clamped and the field rewritten.
void ScaleChanged(host::Hwnd hwnd, const PanelScale& scale) {
    std::uint32_t& ignore = PanelOf(hwnd).*scale.ignore;
    if (ignore) {
        ignore = 0;
        return;
    }
    char text[10]; // at most 9 characters
    host::GetItemText(hwnd, CurrentEdition().*scale.field, text, sizeof text);
    double& value = CaptureSettings.*scale.row.field;
    value = ReadDouble(text);
    if (value >= 0.0 && value <= scale.row.high)
        SetScaleBar(hwnd, scale);
    else
        ShowScale(hwnd, scale);
}

// Both scale bars move a value by a tenth, and not below one tenth.
constexpr double kScrollStep = 0.1;

// A step may overshoot the high bound, 9.95 going to 10.05; the ShowScale call that follows in
// PanelScroll cuts it back to 10.
void ScrollScale(const PanelScale& scale, bool up, bool down) {
    double& value = CaptureSettings.*scale.row.field;
    if (up && value < scale.row.high) value += kScrollStep;
    if (down && value > kScrollStep) value -= kScrollStep;
}

// The output whose check box `id` is, in the running edition.
const OutputRow* OutputBoxOf(std::uint16_t id) {
    const Edition& ed = CurrentEdition();
    for (const OutputRow& output : Outputs())
        if (id != 0 && Offered(output, ed) && ed.Control(output.box.id) == id) return &output;
    return nullptr;
}

// An Edition id of 0 stands for a control the edition lacks, so 0 must match no box.
const FlagBox* FlagBoxOf(std::uint16_t id) {
    for (const FlagBox& box : kFlagBoxes)
        if (id != 0 && CurrentEdition().*box.id == id) return &box;
    return nullptr;
}

// The same bPSFit rule as in EnablePanel, applied to these two controls alone.
void EnablePsScale(host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    host::EnableItem(hwnd, ed.idPsScale, !CaptureSettings.bPSFit);
    host::EnableItem(hwnd, ed.idPsScaleBar, !CaptureSettings.bPSFit);
}

} // namespace

host::MsgResult PanelControl(host::Hwnd hwnd, host::MsgParam mp1, host::MsgParam mp2) {
    const Edition& ed = CurrentEdition();
    Settings& s = CaptureSettings;
    const std::uint16_t id = host::LowWord(mp1);
    const bool changed = host::HighWord(mp1) == host::kEntryChanged;

    if (ed.hasDatedNames && (id == kIdNumberedNames || id == kIdDatedNames)) {
        s.bDatedNames = id == kIdDatedNames ? 1 : 0;
        EnablePanel(1, hwnd);
    } else if (id == kIdNbrFiles) {
        Toggle(s.bNbrFiles);
        host::EnableItem(hwnd, kIdFileNbr, s.bNbrFiles != 0);
        host::EnableItem(hwnd, kIdFileNbrBar, s.bNbrFiles != 0);
        ShowNameDigits(hwnd);
    } else if (id == kIdFileNbr) {
        if (changed) FileNbrChanged(hwnd);
    } else if (IsChoiceId<GrabMode>(id)) {
        s.Partial = ChoiceOfId<GrabMode>(id);
        // The panel's monitor is the one under the pointer: a monitor named
        // on the command line lasts until another mode is chosen.
        if (!s.Partial.Is(GrabMode::Monitor)) s.szMonitor[0] = '\0';
    } else if (const FlagBox* box = FlagBoxOf(id)) {
        Toggle(s.*box->flag);
    } else if (const OutputRow* output = OutputBoxOf(id)) {
        Toggle(s.*output->flag);
        if (output->box.optionsFollow && ed.panelFollowsOutputs) EnablePanel(1, hwnd);
    } else if (ed.idPsegInvert != 0 && id == ed.idPsegInvert) {
        Toggle(s.bPsegInvert);
    } else if (id == ed.idPsFit) {
        Toggle(s.bPSFit);
        EnablePsScale(hwnd);
    } else if (IsChoiceId<PsFormat>(id)) {
        s.iPSFormat = ChoiceOfId<PsFormat>(id);
    } else if (IsChoiceId<PsRotation>(id)) {
        s.iPSRotate = ChoiceOfId<PsRotation>(id);
    } else if (IsChoiceId<PsColour>(id)) {
        s.iPSColor = ChoiceOfId<PsColour>(id);
    } else if (id == ed.idPsegScale) {
        if (changed) ScaleChanged(hwnd, kPanelPsegScale);
    } else if (id == ed.idPsScale) {
        if (changed) ScaleChanged(hwnd, kPanelPSScale);
    } else if (ed.idDelay != 0 && id == ed.idDelay) {
        if (changed) DelayChanged(hwnd);
    } else {
        return host::DefDialogProc(hwnd, host::Msg::Control, mp1, mp2);
    }
    return 0;
}

host::MsgResult PanelScroll(host::Hwnd hwnd, host::MsgParam mp1, host::MsgParam mp2) {
    const Edition& ed = CurrentEdition();
    Settings& s = CaptureSettings;
    const std::uint16_t bar = host::LowWord(mp1);
    const std::uint16_t command = host::HighWord(mp2);
    const bool up = command == host::kScrollLineUp || command == host::kScrollPageUp;
    const bool down = command == host::kScrollLineDown || command == host::kScrollPageDown;
    if (!up && !down) return 0;

    if (bar == kIdFileNbrBar) {
        if (up && s.sFileNbr < kLastFileNbr) ++s.sFileNbr;
        if (down && s.sFileNbr > 0) --s.sFileNbr;
        ShowFileNbrBar(hwnd);
        PutFileNbr(hwnd, &PanelOf(hwnd).bIgnoreNbrChange);
    } else if (bar == ed.idPsegScaleBar) {
        ScrollScale(kPanelPsegScale, up, down);
        ShowPsegScale(hwnd);
    } else if (bar == ed.idPsScaleBar) {
        ScrollScale(kPanelPSScale, up, down);
        ShowPSScale(hwnd);
    } else if (ed.idDelayBar != 0 && bar == ed.idDelayBar) {
        ScrollDelay(hwnd, up, down);
    } else {
        return 0;
    }
    return 1;
}
