// The twelve threshold matrices of the page-segment dither and their choice
// by pattern and size.
#pragma once
#include "writers/choices.h"

#include <cstdint>

struct DitherMatrix {
    int side;                    // N: 4, 6 or 8
    const std::uint8_t* entries; // N x N, row by row
};

DitherMatrix SelectDitherMatrix(DitherPattern pattern, DitherSize size);
