#include "host/sim/display.h"

#include "host/bitmap.h"
#include "host/screen.h"

namespace host::sim {
namespace {
SimDisplay gDisplay;
} // namespace

SimDisplay& Display() {
    return gDisplay;
}

void InstallDisplay(std::int32_t width, std::int32_t height, std::int32_t bitCount,
                    std::vector<Rgb> realColours) {
    gDisplay.width = width;
    gDisplay.height = height;
    gDisplay.bitCount = bitCount;
    gDisplay.realColours = std::move(realColours);
    gDisplay.pels.assign(
        ScanLineBytes(bitCount, width) * static_cast<std::size_t>(height > 0 ? height : 0), 0);
    SetDisplayFormatHandler([] { return DisplayFormat{gDisplay.bitCount, gDisplay.realColours}; });
}

void RemoveDisplay() {
    SetDisplayFormatHandler(nullptr);
    gDisplay = SimDisplay{};
}

} // namespace host::sim
