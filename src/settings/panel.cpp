// Showing the settings in the panel and reading them back.
#include "settings/panel.h"

#include "host/menu.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/choice_ids.h"
#include "settings/file_names.h"
#include "settings/outputs.h"
#include "settings/panel_fields.h"
#include "settings/settings.h"
#include "settings/texts.h"

#include <cstring>

PanelState& PanelOf(host::Hwnd hwnd) {
    return *static_cast<PanelState*>(host::WindowUser(hwnd));
}

namespace {

void SetCheck(host::Hwnd hwnd, std::uint16_t id, std::uint32_t flag) {
    if (id != 0) host::SetCheck(hwnd, id, flag != 0);
}

// Clicks the radio button of the value chosen. A foreign number (the profile
// is shared with the other edition and may hold any number) marks no button of
// the group and clicks nothing: the number may be the id of a check box, and a
// click on it would toggle its setting.
template <typename E> void ShowChoice(host::Hwnd hwnd, const Choice<E>& choice) {
    if (const auto value = choice.Value()) {
        host::ClickButton(hwnd, IdOf(*value));
        return;
    }
    for (const ValueId<E>& row : IdsOf(E{}))
        if (row.id != 0) host::SetCheck(hwnd, row.id, false);
}

} // namespace

void ShowPsegScale(host::Hwnd hwnd) {
    ShowScale(hwnd, kPanelPsegScale);
}

void ShowPSScale(host::Hwnd hwnd) {
    ShowScale(hwnd, kPanelPSScale);
}

void ShowSettings(host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    Settings& s = CaptureSettings;
    // Dated names use neither the name nor its number.
    const bool dated = NamingOf(s) == Naming::Dated;
    ShowChoice(hwnd, s.Partial);
    // Setting a check box sends no notification: the order does not matter.
    for (const FlagBox& box : kFlagBoxes)
        SetCheck(hwnd, ed.*box.id, s.*box.flag);
    for (const OutputRow& output : Outputs())
        if (Offered(output, ed)) SetCheck(hwnd, ed.Control(output.box.id), s.*output.flag);
    SetCheck(hwnd, ed.idPsegInvert, s.bPsegInvert);
    ShowPsegScale(hwnd);
    ShowPSScale(hwnd);
    ShowDelay(hwnd);
    SetCheck(hwnd, ed.idPsFit, s.bPSFit);
    ShowChoice(hwnd, s.iPSFormat);
    ShowChoice(hwnd, s.iPSRotate);
    ShowChoice(hwnd, s.iPSColor);
    if (ed.hasDatedNames) {
        SetCheck(hwnd, kIdNumberedNames, s.bDatedNames == 0);
        SetCheck(hwnd, kIdDatedNames, s.bDatedNames);
    }
    SetCheck(hwnd, kIdNbrFiles, s.bNbrFiles);
    PutFileNbr(hwnd);
    host::EnableItem(hwnd, kIdFileNbr, s.bNbrFiles != 0 && !dated);
    host::EnableItem(hwnd, kIdFileNbrBar, s.bNbrFiles != 0 && !dated);
    ShowText(hwnd, kIdPath, s.szOutPath);
    if (s.bNbrFiles) WriteNameDigits();
    ShowText(hwnd, kIdName, s.szOutName);
}

void ReadPanel(host::Hwnd hwnd) {
    Settings& s = CaptureSettings;
    // A typed directory that does not fit, or a name holding "/", is refused:
    // the record keeps its text and the field shows it again.
    const std::string typed = FieldText(hwnd, kIdPath);
    const std::string path = WithHome(typed);
    // A "~" the field held is shown as the directory it stands for.
    if (!TakeWhole(s.szOutPath, kOutPathSize, path) || path != typed)
        ShowText(hwnd, kIdPath, s.szOutPath);
    if (!TakeName(s.szOutName, FieldText(hwnd, kIdName))) ShowText(hwnd, kIdName, s.szOutName);
    char number[16];
    host::GetItemText(hwnd, kIdFileNbr, number, sizeof number);
    ReadFileNbr(number, &s.sFileNbr);
    if (s.bNbrFiles) {
        const std::size_t length = std::strlen(s.szOutName);
        std::memset(s.szOutName + length, '_', kOutNameSize - 1 - length);
        s.szOutName[kOutNameSize - 1] = '\0';
        WriteNameDigits();
    }
    ShowPsegScale(hwnd);
    ShowPSScale(hwnd);
    ShowDelay(hwnd);
}

void EnablePanel(std::uint32_t e, host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    const Settings& s = CaptureSettings;
    const bool on = e != 0;
    const bool named = NamingOf(s) != Naming::Dated;
    const std::uint16_t numbered = ed.hasDatedNames ? kIdNumberedNames : 0;
    const std::uint16_t dated = ed.hasDatedNames ? kIdDatedNames : 0;
    // In the earlier edition the options of an output stay usable while it is off.
    const bool pseg = on && (s.bSavePSEG || !ed.panelFollowsOutputs);
    const bool ps = on && (s.bSavePS || !ed.panelFollowsOutputs);
    const struct {
        int id;
        bool enabled;
    } rules[] = {
        {kIdPath, on},
        {numbered, on},
        {dated, on},
        {kIdName, on && named},
        {kIdNbrFiles, on && named},
        {kIdFileNbr, on && named && s.bNbrFiles},
        {kIdFileNbrBar, on && named && s.bNbrFiles},
        {kIdFullScreen, on},
        {kIdPartialScreen, on},
        {kIdActiveWindow, on},
        {ed.idMonitorGrab, on},
        {ed.idDelay, on},
        {ed.idDelayBar, on},
        {ed.idPsegScale, pseg},
        {ed.idPsegInvert, pseg},
        {ed.idPsegScaleBar, pseg},
        {ed.idPsScale, ps && !s.bPSFit},
        {ed.idPsScaleBar, ps && !s.bPSFit},
        {ed.idPsFit, ps},
        {ed.idPsFormatPS, ps},
        {ed.idPsFormatEPS, ps},
        {ed.idPsRotateLandscape, ps},
        {ed.idPsRotatePortrait, ps},
        {ed.idPsColorColor, ps},
        {ed.idPsColorBW, ps},
        {ed.idPsColorBoth, ps},
    };
    for (const auto& rule : rules)
        if (rule.id != 0) host::EnableItem(hwnd, static_cast<std::uint16_t>(rule.id), rule.enabled);
    for (const FlagBox& box : kFlagBoxes)
        if (ed.*box.id != 0) host::EnableItem(hwnd, ed.*box.id, on);
    for (const OutputRow& output : Outputs())
        if (Offered(output, ed)) host::EnableItem(hwnd, ed.Control(output.box.id), on);
    host::EnableMenuItem(host::ActionBar(hwnd), kMenuOptions, on);
}

void AdvanceFileNumber(host::Hwnd hwnd) {
    Settings& s = CaptureSettings;
    // Dated names leave the number where it stands.
    if (NamingOf(s) != Naming::Numbered) return;
    if (s.sFileNbr < kLastFileNbr) ++s.sFileNbr;
    ShowFileNumber(hwnd);
}

void ShowFileNumber(host::Hwnd hwnd) {
    WriteNameDigits();
    PutFileNbr(hwnd);
}
