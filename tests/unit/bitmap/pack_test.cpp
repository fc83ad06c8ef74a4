// Lines held at four bytes a pel, as the screen hands them over, packed to
// the three of a 24-bit scan line.
#include "host/bitmap_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(PackBgr, KeepsBlueGreenRedOfEveryPelAndWritesNothingPast) {
    // Widths around the eight and sixteen pels a step takes, and screens' own.
    for (const std::int32_t w :
         {1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 25, 31, 32, 33, 47, 1366, 1920}) {
        for (const std::int32_t pelBytes : {3, 4}) {
            SCOPED_TRACE("width " + std::to_string(w) + ", " + std::to_string(pelBytes) +
                         " bytes a pel");
            std::vector<std::uint8_t> src(std::size_t(w) * std::size_t(pelBytes));
            std::uint32_t seed = 2463534242u + std::uint32_t(w);
            for (auto& b : src) {
                seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
                b = std::uint8_t(seed);
            }
            constexpr std::uint8_t kGuard = 0xA5;
            std::vector<std::uint8_t> dst(std::size_t(w) * 3 + 8, kGuard);
            host::store::PackBgr(src.data(), pelBytes, w, dst.data());
            int wrong = 0;
            for (std::int32_t x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    if (dst[std::size_t(x) * 3 + k] != src[std::size_t(x * pelBytes + k)] &&
                        wrong++ < 3)
                        ADD_FAILURE() << "pel " << x << " byte " << k;
            EXPECT_EQ(wrong, 0);
            for (std::size_t i = std::size_t(w) * 3; i < dst.size(); ++i)
                EXPECT_EQ(dst[i], kGuard) << "byte " << i << " past the line";
        }
    }
}

} // namespace
