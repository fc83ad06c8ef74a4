// A dump of the root window by xwd, read as the format's header describes it:
// 25 big-endian 32-bit fields, the window name, ncolors colour entries of 12
// bytes, then the rows top-down.
#pragma once
#include "virtual_display.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace x11test {

struct XwdDump {
    std::string bytes;
    std::uint32_t width = 0, height = 0, bitsPerPel = 0, bytesPerLine = 0, visualClass = 0;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    bool msbFirst = false;
    std::size_t pelsAt = 0;
    std::vector<std::uint32_t> colours; // by pel value, 0x00RRGGBB

    bool Ok() const { return width > 0 && pelsAt + std::size_t(bytesPerLine) * height <= bytes.size(); }

    // The pel value at (x, y), y counted from the top as X counts it.
    std::uint32_t Pel(std::uint32_t x, std::uint32_t y) const {
        const std::size_t at = pelsAt + std::size_t(y) * bytesPerLine + x * (bitsPerPel / 8);
        std::uint32_t v = 0;
        const std::uint32_t n = bitsPerPel / 8;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t byte = std::uint8_t(bytes[at + i]);
            v |= msbFirst ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
        }
        return v;
    }
};

inline std::uint32_t Big32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

// A channel of a true-colour pel value scaled to 8 bits.
inline std::uint32_t Channel(std::uint32_t pel, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    return ((pel & mask) >> shift) * 255 / (mask >> shift);
}

inline std::uint32_t TrueColour(std::uint32_t pel, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return Channel(pel, r) << 16 | Channel(pel, g) << 8 | Channel(pel, b);
}

inline XwdDump ReadXwd(const std::string& display) {
    XwdDump d;
    d.bytes = Run("DISPLAY=" + display + " xwd -root -silent");
    if (d.bytes.size() < 100) return d;
    const auto field = [&](int i) { return Big32(d.bytes, std::size_t(i) * 4); };
    const std::uint32_t headerSize = field(0), ncolors = field(19);
    d.msbFirst = field(7) != 0;
    d.bitsPerPel = field(11);
    d.bytesPerLine = field(12);
    d.visualClass = field(13);
    d.redMask = field(14);
    d.greenMask = field(15);
    d.blueMask = field(16);
    d.colours.resize(ncolors);
    for (std::uint32_t i = 0; i < ncolors; ++i) {
        const std::size_t at = headerSize + i * 12;
        if (at + 12 > d.bytes.size()) return d;
        const std::uint32_t pel = Big32(d.bytes, at);
        const auto high = [&](std::size_t k) { return std::uint32_t(std::uint8_t(d.bytes[k])); };
        if (pel < ncolors) d.colours[pel] = high(at + 4) << 16 | high(at + 6) << 8 | high(at + 8);
    }
    d.pelsAt = headerSize + std::size_t(ncolors) * 12;
    d.width = field(4);
    d.height = field(5);
    return d;
}

} // namespace x11test
