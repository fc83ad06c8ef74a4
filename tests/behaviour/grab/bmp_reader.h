// Reads the BMP files the program writes (12-byte header, 1, 4, 8 or 24 bits,
// no compression) byte by byte, so that the test does not trust the writer's
// own idea of the format.
#pragma once
#include "host/types.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Filled by ReadBmp. Pel and Colour check no bounds, so use them only when ok is true and x, y lie
// inside the picture.
struct BmpPicture {
    bool ok = false;
    std::string error;
    std::int32_t width = 0, height = 0, bitCount = 0;
    std::vector<host::Rgb> palette;
    std::vector<std::uint8_t> rows; // bottom-up, padded to 4 bytes
    std::size_t fileBytes = 0;

    // Rounds the row's bits up to whole 32-bit words: 3 pels at 24 bits are 72 bits, so 3 words or
    // 12 bytes.
    std::size_t RowBytes() const { return std::size_t((bitCount * width + 31) / 32 * 4); }
    // The pel value at x, y (row 0 at the bottom): an index, or 0xRRGGBB at 24 bits.
    std::uint32_t Pel(std::int32_t x, std::int32_t y) const {
        const std::uint8_t* row = rows.data() + RowBytes() * std::size_t(y);
        switch (bitCount) {
        // The bytes of a pel run blue, green, red, so the third one becomes the top byte.
        case 24:
            return std::uint32_t(row[3 * x + 2]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 |
                   row[3 * x];
        case 8:
            return row[x];
        case 4:
            // The left pel of a byte is in its high half: x = 5 is the low half of byte 2.
            return (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
        default:
            return (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    host::Rgb Colour(std::int32_t x, std::int32_t y) const {
        const std::uint32_t v = Pel(x, y);
        // The fallback has its top byte set, so it equals no colour taken from the file.
        return bitCount == 24 ? v : (v < palette.size() ? palette[v] : 0xFF000000u);
    }
};

inline BmpPicture ReadBmp(const std::string& path) {
    BmpPicture b;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> f{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
    b.fileBytes = f.size();
    // Puts the low byte first whatever the machine's order. Neither helper checks the size, so the
    // header test must come before their first use.
    const auto u16 = [&](std::size_t at) { return std::uint32_t(f[at] | f[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // 14 bytes of file header and 12 of picture header. A file that cannot be opened reads as
    // empty and ends here too.
    if (f.size() < 26 || f[0] != 'B' || f[1] != 'M') {
        b.error = "no BMP header in " + path;
        return b;
    }
    if (u32(14) != 12 || u16(22) != 1) {
        b.error = "not a 12-byte header of one plane";
        return b;
    }
    b.width = std::int32_t(u16(18));
    b.height = std::int32_t(u16(20));
    b.bitCount = std::int32_t(u16(24));
    if (b.bitCount != 1 && b.bitCount != 4 && b.bitCount != 8 && b.bitCount != 24) {
        b.error = "bit count " + std::to_string(b.bitCount);
        return b;
    }
    const std::size_t entries = b.bitCount == 24 ? 0 : std::size_t(1) << b.bitCount;
    const std::size_t offset = u32(10);
    // The sizes must match exactly, which keeps the palette and row reads below inside the file;
    // at 8 bits the offset is 26 + 3 * 256 = 794.
    if (offset != 26 + 3 * entries || u32(2) != f.size() ||
        f.size() != offset + b.RowBytes() * std::size_t(b.height)) {
        b.error = "sizes disagree: offset " + std::to_string(offset) + ", file " +
                  std::to_string(f.size()) + ", header " + std::to_string(u32(2));
        return b;
    }
    for (std::size_t i = 0; i < entries; ++i)
        b.palette.push_back(host::Rgb(f[26 + 3 * i + 2]) << 16 | host::Rgb(f[26 + 3 * i + 1]) << 8 |
                            f[26 + 3 * i]);
    b.rows.assign(f.begin() + std::ptrdiff_t(offset), f.end());
    b.ok = true;
    return b;
}
