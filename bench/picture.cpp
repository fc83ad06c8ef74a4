/*
 * Computes each pel of a synthetic desktop screen from its position and the screen's size alone,
 * so every run gets the same picture. PictureColour picks the area and its colour; a 24-bit
 * capture takes that colour directly, an 8-bit one the palette index from NearestIndex, which must
 * keep to PaletteColour's layout. WritePpm reads the colours back from a finished capture.
 */
#include "picture.h"

#include <cstdio>
#include <vector>

namespace {

// 6 x 6 x 6 colour cube and 40 greys: the palette of the 8-bit picture.
host::Rgb PaletteColour(int i) {
    if (i < 216)
        return host::Rgb(i / 36 * 51) << 16 | host::Rgb(i / 6 % 6 * 51) << 8 |
               host::Rgb(i % 6 * 51);
    const host::Rgb g = host::Rgb((i - 216) * 255 / 39);
    return g << 16 | g << 8 | g;
}

int NearestIndex(host::Rgb c) {
    const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
    // Greys go to the ramp at 216, other colours to the cube, each channel rounded to a step of
    // 51. The background 0x3A6EA5 (58, 110, 165) gives steps 1, 2 and 3, so index 36 + 12 + 3 =
    // 51.
    if (r == g && g == b) return 216 + (r * 39 + 127) / 255;
    return (r + 25) / 51 * 36 + (g + 25) / 51 * 6 + (b + 25) / 51;
}

// Glyph-like marks: a 5 x 7 cell of pseudo-random strokes per character.
bool TextPel(int x, int y) {
    const int cx = x / 7, cy = y / 11, gx = x % 7, gy = y % 11;
    if (gx > 4 || gy > 6) return false;
    const std::uint32_t h = std::uint32_t(cx * 2654435761u ^ cy * 40503u);
    if (h % 7 == 0) return false; // spaces between words
    // Strokes lie only in the outer columns, the top row and the middle row. The remainder by 29
    // keeps the shift below the 32 bits of h.
    return (h >> (gx * 7 + gy) % 29 & 1) && (gx == 0 || gy == 0 || gy == 3 || gx == 4);
}

// The order of the tests settles overlaps: the gradient comes before the task bar, so the bar ends
// at the middle of the screen.
host::Rgb PictureColour(int x, int y, int w, int h) {
    const int top = h - 1 - y; // draw as a screen is seen, from the top
    if (top < 24) return 0x003C78 + host::Rgb(x * 120 / w) * 0x010100; // title bar gradient
    if (x > w / 2 && top > h / 3)
        return host::Rgb((x - w / 2) * 255 / (w / 2)) << 16 | host::Rgb(top * 255 / h) << 8 | 0x80;
    if (top > h - 40) return 0xC0C0C0; // task bar
    if (x < w / 2 && top > 60 && top < h - 60)
        return TextPel(x, top) ? 0x000000 : 0xFFFFFF; // a text window
    return 0x3A6EA5;                                  // the desktop background
}

} // namespace

std::unique_ptr<BenchCapture> MakeBenchCapture(std::int32_t w, std::int32_t h, std::int32_t bits) {
    // Any depth but 24 gives the 8-bit picture.
    if (bits == 24)
        return std::make_unique<BenchCapture>(
            w, h, 24, [w, h](int x, int y) { return PictureColour(x, y, w, h); });
    std::vector<host::Rgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[std::size_t(i)] = PaletteColour(i);
    return std::make_unique<BenchCapture>(
        w, h, 8,
        [w, h](int x, int y) { return std::uint32_t(NearestIndex(PictureColour(x, y, w, h))); },
        palette);
}

bool WritePpm(const BenchCapture& c, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", c.width, c.height);
    std::vector<std::uint8_t> rgb(3 * std::size_t(c.width));
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const host::Rgb colour = c.Colour(x, y);
            rgb[3 * std::size_t(x)] = colour >> 16 & 255;
            rgb[3 * std::size_t(x) + 1] = colour >> 8 & 255;
            rgb[3 * std::size_t(x) + 2] = colour & 255;
        }
        std::fwrite(rgb.data(), 1, rgb.size(), f);
    }
    return std::fclose(f) == 0;
}
