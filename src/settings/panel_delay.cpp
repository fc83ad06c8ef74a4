// The delay field and its bar: seconds with one decimal, as "/DELAY=" takes them.
#include "resources/edition.h"
#include "settings/numbers.h"
#include "settings/panel.h"
#include "settings/panel_fields.h"
#include "settings/rows.h"
#include "settings/settings.h"

#include <algorithm>
#include <cmath>

namespace {

// The bar moves the delay by whole seconds.
constexpr std::int32_t kDelayStep = 10;

std::int32_t& Delay() {
    return CaptureSettings.*kDelayRow.field;
}

void SetDelayBar(host::Hwnd hwnd) {
    host::SetScrollBar(
        hwnd, CurrentEdition().idDelayBar, static_cast<std::int16_t>(kDelayRow.high - Delay()),
        static_cast<std::int16_t>(kDelayRow.low), static_cast<std::int16_t>(kDelayRow.high));
}

} // namespace

void ShowDelay(host::Hwnd hwnd) {
    const Edition& ed = CurrentEdition();
    if (ed.idDelay == 0) return;
    std::int32_t& tenths = Delay();
    tenths = std::clamp(tenths, kDelayRow.low, kDelayRow.high);
    char text[16];
    FormatFixed(tenths / 10.0, 1, text, sizeof text);
    SetOwnField(hwnd, ed.idDelay, text, PanelOf(hwnd).bIgnoreDelayChange);
    SetDelayBar(hwnd);
}

// Typed seconds count at once; text that is no number is no delay, and one
// beyond the range is brought into it and shown so.
void DelayChanged(host::Hwnd hwnd) {
    std::uint32_t& ignore = PanelOf(hwnd).bIgnoreDelayChange;
    if (ignore) {
        ignore = 0;
        return;
    }
    char text[16];
    host::GetItemText(hwnd, CurrentEdition().idDelay, text, sizeof text);
    const double seconds = ReadDouble(text);
    const double tenths = std::round(seconds * 10);
    const bool inRange = tenths >= kDelayRow.low && tenths <= kDelayRow.high;
    Delay() = static_cast<std::int32_t>(
        std::clamp(tenths, double(kDelayRow.low), double(kDelayRow.high)));
    if (inRange)
        SetDelayBar(hwnd);
    else
        ShowDelay(hwnd);
}

void ScrollDelay(host::Hwnd hwnd, bool up, bool down) {
    std::int32_t& tenths = Delay();
    if (up) tenths = std::min(tenths + kDelayStep, kDelayRow.high);
    if (down) tenths = std::max(tenths - kDelayStep, kDelayRow.low);
    ShowDelay(hwnd);
}
