// Showing the settings in the panel and reading them back.
#include "settings/panel.h"

#include "host/menu.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/panel_fields.h"
#include "settings/settings.h"
#include "settings/texts.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

std::uint32_t bIgnoreNbrChange = 0;
std::uint32_t bIgnorePsegScaleChange = 0;
std::uint32_t bIgnorePSScaleChange = 0;

namespace {

void SetCheck(host::Hwnd hwnd, std::uint16_t id, std::uint32_t flag) {
    if (id != 0) host::SetCheck(hwnd, id, flag != 0);
}

// Clicks the radio button of a group whose id the choice holds. The profile is
// shared with the other edition and may hold any number, which may be the id of
// a check box or of another group: then no button of this group is marked and
// nothing is clicked, as a click on a check box would toggle its setting.
void ShowChoice(host::Hwnd hwnd, int choice, std::initializer_list<int> group) {
    const bool own = std::find(group.begin(), group.end(), choice) != group.end();
    if (own) {
        host::ClickButton(hwnd, static_cast<std::uint16_t>(choice));
        return;
    }
    for (int id : group)
        host::SetCheck(hwnd, static_cast<std::uint16_t>(id), false);
}

// One scale: clamp, show with the given decimals, set its bar to
// (last + 1) - (steps per unit x value).
struct Scale {
    double& value;
    double low, high;
    int decimals;
    std::uint16_t field, bar;
    std::uint32_t& ignore;
    std::int16_t last;
    double stepsPerUnit;
};

void ShowScale(host::Hwnd hwnd, const Scale& s) {
    if (s.low > s.value) s.value = s.low;
    if (s.value > s.high) s.value = s.high;
    char text[32];
    FormatFixed(s.value, s.decimals, text, sizeof text);
    SetOwnField(hwnd, s.field, text, s.ignore);
    host::SetScrollBar(
        hwnd, s.bar,
        static_cast<std::int16_t>(s.last + 1 - static_cast<int>(s.stepsPerUnit * s.value)), 1,
        s.last);
}

} // namespace

void ShowPsegScale(host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    ShowScale(hwnd, {CaptureSettings.dPsegScale, 0.1, 10.0, 1, ed.idPsegScale, ed.idPsegScaleBar,
                     bIgnorePsegScaleChange, 100, 10.0});
}

void ShowPSScale(host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    ShowScale(hwnd, {CaptureSettings.dPSScale, 0.01, 10.0, 2, ed.idPsScale, ed.idPsScaleBar,
                     bIgnorePSScaleChange, 1000, 100.0});
}

void ShowSettings(host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    Settings& s = CaptureSettings;
    ShowChoice(hwnd, s.Partial, {kIdFullScreen, kIdPartialScreen, kIdActiveWindow});
    SetCheck(hwnd, ed.idSaveClip, s.bSaveClip);
    SetCheck(hwnd, ed.idSaveBmp, s.bSaveBMP);
    SetCheck(hwnd, ed.idSavePseg, s.bSavePSEG);
    SetCheck(hwnd, ed.idPsegInvert, s.bPsegInvert);
    ShowPsegScale(hwnd);
    SetCheck(hwnd, ed.idSavePs, s.bSavePS);
    ShowPSScale(hwnd);
    SetCheck(hwnd, ed.idPsFit, s.bPSFit);
    ShowChoice(hwnd, s.iPSFormat, {ed.idPsFormatPS, ed.idPsFormatEPS});
    ShowChoice(hwnd, s.iPSRotate, {ed.idPsRotateLandscape, ed.idPsRotatePortrait});
    ShowChoice(hwnd, s.iPSColor, {ed.idPsColorColor, ed.idPsColorBW, ed.idPsColorBoth});
    SetCheck(hwnd, ed.idMousePtr, s.MousePtr);
    SetCheck(hwnd, ed.idSound, s.Sound);
    SetCheck(hwnd, kIdNbrFiles, s.bNbrFiles);
    PutFileNbr(hwnd);
    host::EnableItem(hwnd, kIdFileNbr, s.bNbrFiles != 0);
    host::EnableItem(hwnd, kIdFileNbrBar, s.bNbrFiles != 0);
    ShowText(hwnd, kIdPath, s.szOutPath);
    if (s.bNbrFiles) WriteNameDigits();
    ShowText(hwnd, kIdName, s.szOutName);
}

void ReadPanel(host::Hwnd hwnd) {
    Settings& s = CaptureSettings;
    // A typed directory that does not fit, or a name holding "/", is refused:
    // the record keeps its text and the field shows it again.
    if (!TakeWhole(s.szOutPath, kOutPathSize, FieldText(hwnd, kIdPath)))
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
}

void EnablePanel(std::uint32_t e, host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    const Settings& s = CaptureSettings;
    const bool on = e != 0;
    const bool pseg = on && s.bSavePSEG;
    const bool ps = on && s.bSavePS;
    const struct {
        int id;
        bool enabled;
    } rules[] = {
        {kIdPath, on},
        {kIdName, on},
        {kIdNbrFiles, on},
        {kIdFileNbr, on && s.bNbrFiles},
        {kIdFileNbrBar, on && s.bNbrFiles},
        {kIdFullScreen, on},
        {kIdPartialScreen, on},
        {kIdActiveWindow, on},
        {ed.idSaveClip, on},
        {ed.idSaveBmp, on},
        {ed.idSavePseg, on},
        {ed.idPsegScale, pseg},
        {ed.idPsegInvert, pseg},
        {ed.idPsegScaleBar, pseg},
        {ed.idSavePs, on},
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
        {ed.idSound, on},
        {ed.idMousePtr, on},
    };
    for (const auto& rule : rules)
        if (rule.id != 0) host::EnableItem(hwnd, static_cast<std::uint16_t>(rule.id), rule.enabled);
    host::EnableMenuItem(host::ActionBar(hwnd), kMenuOptions, on);
}

void AdvanceFileNumber(host::Hwnd hwnd) {
    Settings& s = CaptureSettings;
    if (!s.bNbrFiles) return;
    if (s.sFileNbr < 99) ++s.sFileNbr;
    WriteNameDigits();
    PutFileNbr(hwnd);
}
