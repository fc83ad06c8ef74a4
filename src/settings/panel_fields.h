// Helpers the panel's sources share: writing its own fields, the file number,
// and the texts of numbers.
#pragma once
#include "host/window.h"
#include "settings/panel.h"
#include "settings/rows.h"

#include <cstdint>
#include <string>

// Puts text into an entry field with the field's ignore flag set for the
// change notification that follows. The host sends that notification before
// SetItemText returns, changed text or not, so the handler always consumes it.
void SetOwnField(host::Hwnd hwnd, std::uint16_t id, const char* text, std::uint32_t& ignore);

// Puts a record's text into the path or the name field. The field shows bytes
// that are not UTF-8 as U+FFFD, so it remembers the bytes it was given.
void ShowText(host::Hwnd hwnd, std::uint16_t id, const char* text);
// The text the field stands for: the bytes ShowText gave it while the user has
// not changed what it shows, else what it shows now.
std::string FieldText(host::Hwnd hwnd, std::uint16_t id);

// sFileNbr as a signed decimal into field 263; with an ignore flag as SetOwnField.
void PutFileNbr(host::Hwnd hwnd, std::uint32_t* ignore = nullptr);
// Sets bar 264 from sFileNbr.
void ShowFileNbrBar(host::Hwnd hwnd);

// The check boxes that do no more than switch their flag and can be used
// whenever the panel can, besides the outputs' (settings/outputs.h).
struct FlagBox {
    std::uint16_t Edition::*id;
    std::uint32_t Settings::*flag;
};
inline constexpr FlagBox kFlagBoxes[] = {
    {&Edition::idSound, &Settings::Sound},
    {&Edition::idMousePtr, &Settings::MousePtr},
};

// One scale of the panel: its row, the decimals its field shows, its field and
// scroll bar. The bar has a step for each unit of the last decimal, from 1 up to
// the row's high bound, the thumb at the top for large values.
struct PanelScale {
    const ScaleRow& row;
    int decimals;
    std::uint16_t Edition::*field;
    std::uint16_t Edition::*bar;
    std::uint32_t PanelState::*ignore;
};
inline const PanelScale kPanelPsegScale{kPsegScaleRow, 1, &Edition::idPsegScale,
                                        &Edition::idPsegScaleBar,
                                        &PanelState::bIgnorePsegScaleChange};
inline const PanelScale kPanelPSScale{kPSScaleRow, 2, &Edition::idPsScale, &Edition::idPsScaleBar,
                                      &PanelState::bIgnorePSScaleChange};

double StepsPerUnit(const PanelScale& scale);
std::int16_t BarLast(const PanelScale& scale);
// Sets the scale's bar from its value: position (last + 1) - steps x value.
void SetScaleBar(host::Hwnd hwnd, const PanelScale& scale);
// Clamps the value to its row's range and shows it in the field and the bar.
void ShowScale(host::Hwnd hwnd, const PanelScale& scale);

// The delay field's change notification and its bar's line and page steps.
void DelayChanged(host::Hwnd hwnd);
void ScrollDelay(host::Hwnd hwnd, bool up, bool down);

// The file number field read as an unsigned decimal, limited to 0 to kLastFileNbr.
// False when the text holds no number; *value is then untouched.
bool ReadFileNbr(const char* text, std::int16_t* value);

// "%.*f" independent of the locale.
void FormatFixed(double value, int decimals, char* buffer, std::size_t size);
