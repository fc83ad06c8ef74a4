#include "reference_matrices.h"
#include "writers/dither.h"
#include "writers/ebcdic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

std::vector<int> Entries(DitherMatrix m) {
    return {m.entries, m.entries + m.side * m.side};
}

TEST(DitherMatrices, EveryMatrixHoldsItsReferenceEntries) {
    for (const ReferenceMatrix& k : kReference) {
        const DitherMatrix m = SelectDitherMatrix(k.pattern, k.size);
        EXPECT_EQ(std::size_t(m.side * m.side), k.entries.size()) << k.pattern << " " << k.size;
        EXPECT_EQ(Entries(m), k.entries) << k.pattern << " " << k.size;
    }
}

TEST(DitherMatrices, EachHoldsOneToNSquaredOnce) {
    for (std::int16_t size : {511, 512, 513})
        for (std::int16_t pattern : {520, 521, 522, 523}) {
            const DitherMatrix m = SelectDitherMatrix(pattern, size);
            EXPECT_EQ(m.side, 4 + 2 * (size - 511));
            std::vector<int> e = Entries(m), want(e.size());
            std::sort(e.begin(), e.end());
            std::iota(want.begin(), want.end(), 1);
            EXPECT_EQ(e, want) << pattern << " " << size;
        }
}

TEST(DitherMatrices, SquareMatricesFollowTheirRule) {
    for (std::int16_t size : {511, 512, 513}) {
        const DitherMatrix m = SelectDitherMatrix(kDitherSquare, size);
        for (int a = 0; a < m.side; ++a)
            for (int c = 0; c < m.side; ++c) {
                const int k = std::max(a, c);
                EXPECT_EQ(m.entries[a * m.side + c], a < k ? k * k + a + 1 : k * k + k + c + 1)
                    << a << "," << c;
            }
    }
}

TEST(DitherMatrices, SelectionAndUnknownIds) {
    EXPECT_EQ(Entries(SelectDitherMatrix(0, 0)),
              (std::vector<int>{8, 12, 16, 4, 10, 14, 2, 6, 15, 3, 7, 11, 1, 5, 9, 13}));
    EXPECT_EQ(Entries(SelectDitherMatrix(523, 999)),
              Entries(SelectDitherMatrix(kDitherSquare, kDither4x4)));
    const DitherMatrix circle6 = SelectDitherMatrix(522, 512);
    EXPECT_EQ(circle6.side, 6);
    EXPECT_EQ(circle6.entries[3 * 6 + 3], 1); // Circle grows from the centre
    const DitherMatrix circle4 = SelectDitherMatrix(kDitherCircle, kDither4x4);
    EXPECT_EQ(Entries(circle4),
              (std::vector<int>{14, 6, 10, 15, 12, 2, 4, 7, 8, 3, 1, 11, 16, 9, 5, 13}));
    for (std::int16_t size : {511, 512, 513}) { // Diamond starts in the corners
        const DitherMatrix d = SelectDitherMatrix(kDitherDiamond, size);
        const int n = d.side;
        std::vector<int> corners = {d.entries[0], d.entries[n - 1], d.entries[(n - 1) * n + n - 1],
                                    d.entries[(n - 1) * n]};
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST(EbcdicTable, IsOneToOneAndMapsTheTextCharacters) {
    std::vector<int> all(kAsciiToEbcdic, kAsciiToEbcdic + 256);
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
