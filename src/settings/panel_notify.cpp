// The panel's control notifications and scroll-bar reports.
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/numbers.h"
#include "settings/panel.h"
#include "settings/panel_fields.h"
#include "settings/settings.h"

namespace {

void Toggle(std::uint32_t& flag) {
    flag = flag ? 0 : 1;
}

void ShowNameDigits(host::Hwnd hwnd) {
    if (!CaptureSettings.bNbrFiles) return;
    WriteNameDigits();
    ShowText(hwnd, kIdName, CaptureSettings.szOutName);
}

void FileNbrChanged(host::Hwnd hwnd) {
    if (bIgnoreNbrChange) {
        bIgnoreNbrChange = 0;
    } else {
        char text[16];
        host::GetItemText(hwnd, kIdFileNbr, text, sizeof text);
        ReadFileNbr(text, &CaptureSettings.sFileNbr);
        PutFileNbr(hwnd, &bIgnoreNbrChange);
        ShowFileNbrBar(hwnd);
    }
    ShowNameDigits(hwnd);
}

// A scale field changed: take the number; in range it moves the bar, out of
// range the value is clamped and the field rewritten.
void ScaleChanged(host::Hwnd hwnd, std::uint16_t field, std::uint16_t bar, double& value,
                  std::uint32_t& ignore, std::int16_t last, double stepsPerUnit,
                  void (*show)(host::Hwnd)) {
    if (ignore) {
        ignore = 0;
        return;
    }
    char text[10]; // at most 9 characters
    host::GetItemText(hwnd, field, text, sizeof text);
    value = ReadDouble(text);
    if (value >= 0.0 && value <= 10.0) {
        const int position = last + 1 - static_cast<int>(stepsPerUnit * value);
        host::SetScrollBar(hwnd, bar, static_cast<std::int16_t>(position), 1, last);
    } else {
        show(hwnd);
    }
}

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

    if (id == kIdNbrFiles) {
        Toggle(s.bNbrFiles);
        host::EnableItem(hwnd, kIdFileNbr, s.bNbrFiles != 0);
        host::EnableItem(hwnd, kIdFileNbrBar, s.bNbrFiles != 0);
        ShowNameDigits(hwnd);
    } else if (id == kIdFileNbr) {
        if (changed) FileNbrChanged(hwnd);
    } else if (id == kIdFullScreen || id == kIdPartialScreen || id == kIdActiveWindow) {
        s.Partial = id;
    } else if (id == ed.idSaveClip) {
        Toggle(s.bSaveClip);
    } else if (id == ed.idSaveBmp) {
        Toggle(s.bSaveBMP);
    } else if (id == ed.idSavePseg) {
        Toggle(s.bSavePSEG);
        EnablePanel(1, hwnd);
    } else if (ed.idPsegInvert != 0 && id == ed.idPsegInvert) {
        Toggle(s.bPsegInvert);
    } else if (id == ed.idSavePs) {
        Toggle(s.bSavePS);
        EnablePanel(1, hwnd);
    } else if (id == ed.idPsFit) {
        Toggle(s.bPSFit);
        EnablePsScale(hwnd);
    } else if (id == ed.idPsFormatPS || id == ed.idPsFormatEPS) {
        s.iPSFormat = static_cast<std::int16_t>(id);
    } else if (id == ed.idPsRotateLandscape || id == ed.idPsRotatePortrait) {
        s.iPSRotate = static_cast<std::int16_t>(id);
    } else if (id == ed.idPsColorBW || id == ed.idPsColorColor || id == ed.idPsColorBoth) {
        s.iPSColor = static_cast<std::int16_t>(id);
    } else if (id == ed.idSound) {
        Toggle(s.Sound);
    } else if (id == ed.idMousePtr) {
        Toggle(s.MousePtr);
    } else if (id == ed.idPsegScale) {
        if (changed)
            ScaleChanged(hwnd, ed.idPsegScale, ed.idPsegScaleBar, s.dPsegScale,
                         bIgnorePsegScaleChange, 100, 10.0, &ShowPsegScale);
    } else if (id == ed.idPsScale) {
        if (changed)
            ScaleChanged(hwnd, ed.idPsScale, ed.idPsScaleBar, s.dPSScale, bIgnorePSScaleChange,
                         1000, 100.0, &ShowPSScale);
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
        if (up && s.sFileNbr < 99) ++s.sFileNbr;
        if (down && s.sFileNbr > 0) --s.sFileNbr;
        ShowFileNbrBar(hwnd);
        PutFileNbr(hwnd, &bIgnoreNbrChange);
    } else if (bar == ed.idPsegScaleBar) {
        if (up && s.dPsegScale < 10.0) s.dPsegScale += 0.1;
        if (down && s.dPsegScale > 0.1) s.dPsegScale -= 0.1;
        ShowPsegScale(hwnd);
    } else if (bar == ed.idPsScaleBar) {
        if (up && s.dPSScale < 10.0) s.dPSScale += 0.1;
        if (down && s.dPSScale > 0.1) s.dPSScale -= 0.1;
        ShowPSScale(hwnd);
    } else {
        return 0;
    }
    return 1;
}
