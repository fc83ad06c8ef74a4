/*
 * Holds one simulated display in memory as packed scan lines of 1, 4, 8 or 24 bits per pel, row 0
 * first. InstallDisplay sizes and clears the pels and answers the host's format queries from the
 * same object; PelAt and SetPel then read and write single pels. No lock guards the display, so
 * callers must keep changes apart from other uses.
 */
#include "host/sim/display.h"

#include "host/bitmap.h"
#include "host/screen.h"

namespace host::sim {
namespace {
SimDisplay gDisplay;

std::uint8_t* Line(std::int32_t y) {
    return gDisplay.pels.data() + ScanLineBytes(gDisplay.bitCount, gDisplay.width) * std::size_t(y);
}

// Also turns away other bit counts, so the default branches of PelAt and SetPel deal with 1 bit
// only.
bool Inside(std::int32_t x, std::int32_t y) {
    return x >= 0 && y >= 0 && x < gDisplay.width && y < gDisplay.height &&
           (gDisplay.bitCount == 1 || gDisplay.bitCount == 4 || gDisplay.bitCount == 8 ||
            gDisplay.bitCount == 24);
}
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
    // The handler reads the display at each query, so changes made through Display() show in the
    // next answer.
    SetDisplayFormatHandler([] { return DisplayFormat{gDisplay.bitCount, gDisplay.realColours}; });
}

void RemoveDisplay() {
    SetDisplayFormatHandler(nullptr);
    gDisplay = SimDisplay{};
}

std::uint32_t PelAt(std::int32_t x, std::int32_t y) {
    if (!Inside(x, y)) return 0;
    const std::uint8_t* line = Line(y);
    switch (gDisplay.bitCount) {
    case 24: {
        const std::uint8_t* p = line + std::size_t(x) * 3;
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
    case 8:
        return line[x];
    case 4:
        // The even pel is in the high half of the byte: 0xA3 holds 10 at x 0 and 3 at x 1.
        return (x & 1) ? line[x >> 1] & 0x0F : line[x >> 1] >> 4;
    default:
        // The leftmost pel is the highest bit: x 10 is in byte 1, shifted down by 5.
        return (line[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void SetPel(std::int32_t x, std::int32_t y, std::uint32_t value) {
    if (!Inside(x, y)) return;
    std::uint8_t* line = Line(y);
    switch (gDisplay.bitCount) {
    case 24: {
        std::uint8_t* p = line + std::size_t(x) * 3;
        p[0] = std::uint8_t(value);
        p[1] = std::uint8_t(value >> 8);
        p[2] = std::uint8_t(value >> 16);
        break;
    }
    case 8:
        line[x] = std::uint8_t(value);
        break;
    case 4: {
        std::uint8_t& b = line[x >> 1];
        // The other half of the byte belongs to the neighbouring pel and is kept.
        b = (x & 1) ? std::uint8_t((b & 0xF0) | (value & 0x0F))
                    : std::uint8_t((b & 0x0F) | (value & 0x0F) << 4);
        break;
    }
    default: {
        const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
        line[x >> 3] = std::uint8_t((value & 1) ? line[x >> 3] | bit : line[x >> 3] & ~bit);
        break;
    }
    }
}

Rgb ColourOf(std::uint32_t value) {
    if (gDisplay.bitCount >= 24) return value & 0xFFFFFF;
    // Up to 8 bits a pel is an index into the real colours; one past their end gives 0.
    return value < gDisplay.realColours.size() ? gDisplay.realColours[value] : 0;
}

} // namespace host::sim
