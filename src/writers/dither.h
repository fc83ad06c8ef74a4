// The twelve threshold matrices of the page-segment dither and their choice
// by the stored pattern and size ids.
#pragma once
#include <cstdint>

inline constexpr std::int16_t kDither4x4 = 511, kDither6x6 = 512, kDither8x8 = 513;
inline constexpr std::int16_t kDitherDiagonal = 520, kDitherDiamond = 521, kDitherCircle = 522,
                              kDitherSquare = 523;

struct DitherMatrix {
    int side;                    // N: 4, 6 or 8
    const std::uint8_t* entries; // N x N, row by row
};

// Unknown ids count as Diagonal and 4x4.
DitherMatrix SelectDitherMatrix(std::int16_t pattern, std::int16_t size);
