// The twelve dither matrices written out entry by entry, apart from the
// writers' own tables, so that writer tests do not check them against themselves.
#pragma once
#include "writers/choices.h"

#include <vector>

// clang-format off
struct ReferenceMatrix {
    DitherPattern pattern;
    DitherSize size;
    std::vector<int> entries;
};
inline const ReferenceMatrix kReference[] = {
    {DitherPattern::Diagonal, DitherSize::Four, {  // Diagonal 4x4
         8, 12, 16,  4,
        10, 14,  2,  6,
        15,  3,  7, 11,
         1,  5,  9, 13,
    }},
    {DitherPattern::Diagonal, DitherSize::Six, {  // Diagonal 6x6
        12, 18, 24, 30, 36,  6,
        15, 21, 27, 33,  3,  9,
        23, 29, 35,  5, 11, 17,
        26, 32,  2,  8, 14, 20,
        34,  4, 10, 16, 22, 28,
         1,  7, 13, 19, 25, 31,
    }},
    {DitherPattern::Diagonal, DitherSize::Eight, {  // Diagonal 8x8
        16, 24, 32, 40, 48, 56, 64,  8,
        20, 28, 36, 44, 52, 60,  4, 12,
        30, 38, 46, 54, 62,  6, 14, 22,
        34, 42, 50, 58,  2, 10, 18, 26,
        47, 55, 63,  7, 15, 23, 31, 39,
        51, 59,  3, 11, 19, 27, 35, 43,
        61,  5, 13, 21, 29, 37, 45, 53,
         1,  9, 17, 25, 33, 41, 49, 57,
    }},
    {DitherPattern::Diamond, DitherSize::Four, {  // Diamond 4x4
         1,  6,  7,  2,
         5, 13, 16,  8,
        12, 15, 14,  9,
         4, 11, 10,  3,
    }},
    {DitherPattern::Diamond, DitherSize::Six, {  // Diamond 6x6
         1,  6, 15, 16,  7,  2,
         5, 14, 26, 27, 17,  8,
        13, 25, 33, 34, 28, 18,
        24, 32, 36, 35, 29, 19,
        12, 23, 31, 30, 20,  9,
         4, 11, 22, 21, 10,  3,
    }},
    {DitherPattern::Diamond, DitherSize::Eight, {  // Diamond 8x8
         1,  6, 15, 28, 29, 16,  7,  2,
         5, 14, 27, 43, 44, 30, 17,  8,
        13, 26, 42, 54, 59, 45, 31, 18,
        25, 41, 53, 58, 64, 60, 46, 32,
        40, 52, 57, 63, 61, 55, 47, 33,
        24, 39, 51, 62, 56, 48, 34, 19,
        12, 23, 38, 50, 49, 35, 20,  9,
         4, 11, 22, 37, 36, 21, 10,  3,
    }},
    {DitherPattern::Circle, DitherSize::Four, {  // Circle 4x4
        14,  6, 10, 15,
        12,  2,  4,  7,
         8,  3,  1, 11,
        16,  9,  5, 13,
    }},
    {DitherPattern::Circle, DitherSize::Six, {  // Circle 6x6
        34, 26, 14, 18, 30, 35,
        28, 22,  6, 10, 24, 31,
        20, 12,  2,  3,  7, 15,
        16,  8,  4,  1, 11, 19,
        32, 23,  9,  5, 21, 27,
        36, 29, 17, 13, 25, 33,
    }},
    {DitherPattern::Circle, DitherSize::Eight, {  // Circle 8x8
        62, 54, 46, 34, 38, 42, 59, 63,
        58, 50, 26, 14, 18, 30, 51, 55,
        44, 32, 22,  6, 10, 24, 27, 47,
        40, 20, 12,  2,  4,  7, 15, 35,
        36, 16,  8,  3,  1, 11, 19, 39,
        48, 28, 23,  9,  5, 21, 31, 43,
        56, 52, 29, 17, 13, 25, 49, 57,
        64, 60, 41, 37, 33, 45, 53, 61,
    }},
    {DitherPattern::Square, DitherSize::Four, {  // Square 4x4
         1,  2,  5, 10,
         3,  4,  6, 11,
         7,  8,  9, 12,
        13, 14, 15, 16,
    }},
    {DitherPattern::Square, DitherSize::Six, {  // Square 6x6
         1,  2,  5, 10, 17, 26,
         3,  4,  6, 11, 18, 27,
         7,  8,  9, 12, 19, 28,
        13, 14, 15, 16, 20, 29,
        21, 22, 23, 24, 25, 30,
        31, 32, 33, 34, 35, 36,
    }},
    {DitherPattern::Square, DitherSize::Eight, {  // Square 8x8
         1,  2,  5, 10, 17, 26, 37, 50,
         3,  4,  6, 11, 18, 27, 38, 51,
         7,  8,  9, 12, 19, 28, 39, 52,
        13, 14, 15, 16, 20, 29, 40, 53,
        21, 22, 23, 24, 25, 30, 41, 54,
        31, 32, 33, 34, 35, 36, 42, 55,
        43, 44, 45, 46, 47, 48, 49, 56,
        57, 58, 59, 60, 61, 62, 63, 64,
    }},
};
// clang-format on

// The entries for a pattern and size of the table above.
inline const std::vector<int>& ReferenceEntries(DitherPattern pattern, DitherSize size) {
    static const std::vector<int> none;
    for (const ReferenceMatrix& m : kReference)
        if (m.pattern == pattern && m.size == size) return m.entries;
    return none;
}

// The side of a size's matrix.
inline int SideOf(DitherSize size) {
    return size == DitherSize::Four ? 4 : size == DitherSize::Six ? 6 : 8;
}
