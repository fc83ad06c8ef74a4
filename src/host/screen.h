// The display's colour format: its colour bits per pel and its real colours,
// the colour that each pel value shows. The desktop backend (or a simulated
// desktop in tests) installs the answer; without one the display counts as
// a true-colour display with no real colours to report.
#pragma once
#include "host/types.h"
#include <cstdint>
#include <functional>
#include <vector>

namespace host {

struct DisplayFormat {
    std::int32_t bitCount = 24;
    std::vector<Rgb> realColours; // in the device's index order
};

// Colour bits per pel of the display device.
std::int32_t QueryDisplayBitCount();

// Copies at most count real colours from index start on into out and returns
// how many it copied.
std::int32_t QueryRealColours(std::int32_t start, std::int32_t count, Rgb* out);

using DisplayFormatHandler = std::function<DisplayFormat()>;
void SetDisplayFormatHandler(DisplayFormatHandler handler);

} // namespace host
