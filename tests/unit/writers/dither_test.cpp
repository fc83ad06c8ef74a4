/*
 * Checks the dither matrices that SelectDitherMatrix returns, for four patterns at three sizes,
 * and the table that turns ASCII into EBCDIC. The matrices are compared with a reference copy and
 * also tested for properties that need no reference, such as the Square rule. Entries copies a
 * matrix into a vector, so that whole matrices can be compared and printed. The tests share only
 * constants and can run in any order.
 */
#include "reference_matrices.h"
#include "writers/dither.h"
#include "writers/ebcdic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

namespace {

std::vector<int> Entries(DitherMatrix m) {
    return {m.entries, m.entries + m.side * m.side};
}

constexpr DitherSize kSizes[] = {DitherSize::Four, DitherSize::Six, DitherSize::Eight};
constexpr DitherPattern kPatterns[] = {DitherPattern::Diagonal, DitherPattern::Diamond,
                                       DitherPattern::Circle, DitherPattern::Square};

TEST(DitherMatrices, EveryMatrixHoldsItsReferenceEntries) {
    // Four patterns times three sizes; without the count, a shortened reference table would still
    // pass the loop.
    ASSERT_EQ(std::size(kReference), 12u);
    for (const ReferenceMatrix& k : kReference) {
        const DitherMatrix m = SelectDitherMatrix(k.pattern, k.size);
        EXPECT_EQ(std::size_t(m.side * m.side), k.entries.size())
            << int(k.pattern) << " " << int(k.size);
        EXPECT_EQ(Entries(m), k.entries) << int(k.pattern) << " " << int(k.size);
    }
}

TEST(DitherMatrices, EachHoldsOneToNSquaredOnce) {
    for (DitherSize size : kSizes)
        for (DitherPattern pattern : kPatterns) {
            const DitherMatrix m = SelectDitherMatrix(pattern, size);
            EXPECT_EQ(m.side, SideOf(size));
            // With want holding 1, 2, 3 and so on, equality after sorting rules out gaps and
            // duplicates: a 4 x 4 matrix must hold exactly 1 to 16.
            std::vector<int> e = Entries(m), want(e.size());
            std::sort(e.begin(), e.end());
            std::iota(want.begin(), want.end(), 1);
            EXPECT_EQ(e, want) << int(pattern) << " " << int(size);
        }
}

TEST(DitherMatrices, SquareMatricesFollowTheirRule) {
    for (DitherSize size : kSizes) {
        const DitherMatrix m = SelectDitherMatrix(DitherPattern::Square, size);
        for (int a = 0; a < m.side; ++a)
            for (int c = 0; c < m.side; ++c) {
                // The larger of row and column picks an L-shaped shell, which holds k * k + 1 to
                // (k + 1) * (k + 1). For k = 2, column 2 gives 5 and 6 in rows 0 and 1, then row 2
                // gives 7, 8 and 9.
                const int k = std::max(a, c);
                EXPECT_EQ(m.entries[a * m.side + c], a < k ? k * k + a + 1 : k * k + k + c + 1)
                    << a << "," << c;
            }
    }
}

TEST(DitherMatrices, SelectionAndStrayValues) {
    EXPECT_EQ(Entries(SelectDitherMatrix(DitherPattern::Diagonal, DitherSize::Four)),
              (std::vector<int>{8, 12, 16, 4, 10, 14, 2, 6, 15, 3, 7, 11, 1, 5, 9, 13}));
    // Values cast from stray numbers stay inside the table: Diagonal, 4 x 4.
    EXPECT_EQ(Entries(SelectDitherMatrix(DitherPattern(7), DitherSize(-1))),
              Entries(SelectDitherMatrix(DitherPattern::Diagonal, DitherSize::Four)));
    // Only the size is stray here, so the pattern must survive the fallback.
    EXPECT_EQ(Entries(SelectDitherMatrix(DitherPattern::Square, DitherSize(3))),
              Entries(SelectDitherMatrix(DitherPattern::Square, DitherSize::Four)));
    const DitherMatrix circle6 = SelectDitherMatrix(DitherPattern::Circle, DitherSize::Six);
    EXPECT_EQ(circle6.side, 6);
    EXPECT_EQ(circle6.entries[3 * 6 + 3], 1); // Circle grows from the centre
    const DitherMatrix circle4 = SelectDitherMatrix(DitherPattern::Circle, DitherSize::Four);
    EXPECT_EQ(Entries(circle4),
              (std::vector<int>{14, 6, 10, 15, 12, 2, 4, 7, 8, 3, 1, 11, 16, 9, 5, 13}));
    for (DitherSize size : kSizes) { // Diamond starts in the corners
        const DitherMatrix d = SelectDitherMatrix(DitherPattern::Diamond, size);
        const int n = d.side;
        std::vector<int> corners = {d.entries[0], d.entries[n - 1], d.entries[(n - 1) * n + n - 1],
                                    d.entries[(n - 1) * n]};
        // Sorted because the corners may share out 1 to 4 in any order.
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST(EbcdicTable, IsOneToOneAndMapsTheTextCharacters) {
    std::vector<int> all(kAsciiToEbcdic, kAsciiToEbcdic + 256);
    // Sorted, 256 entries equal to 0 to 255 mean that no two characters share a code.
    std::sort(all.begin(), all.end());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(all[i], i);
    EXPECT_EQ(ToEbcdic('A'), 0xC1);
    EXPECT_EQ(ToEbcdic('Z'), 0xE9);
    EXPECT_EQ(ToEbcdic('a'), 0x81);
    EXPECT_EQ(ToEbcdic('0'), 0xF0);
    EXPECT_EQ(ToEbcdic(' '), 0x40);
    EXPECT_EQ(ToEbcdic('.'), 0x4B);
}

} // namespace
