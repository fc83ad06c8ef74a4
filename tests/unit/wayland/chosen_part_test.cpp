// The part the portal's dialog hands back, on a picture of the whole screen:
// at the top-left corner, cut to the screen, brought to logical pels by the
// largest of the outputs' scales that divides it, black elsewhere; and the region it covers in the
// program's coordinates.
#include "host/wayland/portal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using host::wayland::PlaceChosenPart;
using host::wayland::RgbPicture;
using host::wayland::Shrunk;

// A picture whose pels all differ: red and green the place, blue a mark.
RgbPicture Pattern(std::int32_t w, std::int32_t h, std::uint32_t mark) {
    RgbPicture p;
    p.width = w, p.height = h;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            p.pels.push_back(std::uint32_t(x + 1) << 16 | std::uint32_t(y + 1) << 8 | mark);
    return p;
}

// The logical picture with each pel made k by k device pels, their blue
// raised by 0 in the left half of each block and by 2 in the right, so that
// the block's mean is the pel with its blue raised by 1.
RgbPicture Scaled(const RgbPicture& logical, std::int32_t k) {
    RgbPicture p;
    p.width = logical.width * k, p.height = logical.height * k;
    for (std::int32_t y = 0; y < p.height; ++y)
        for (std::int32_t x = 0; x < p.width; ++x)
            p.pels.push_back(logical.pels[std::size_t(y / k * logical.width + x / k)] +
                             (x % k < k / 2 ? 0 : 2));
    return p;
}

TEST(ChosenPart, LiesAtTheTopLeftCutToTheScreenAndInLogicalPelsWhereTheScaleDividesIt) {
    constexpr std::int32_t kW = 9, kH = 7;
    const RgbPicture small = Pattern(4, 3, 0x10);
    struct Expect {
        std::int32_t w, h;             // the part's size on the screen
        std::uint32_t blueRaisedBy;    // 1 where device pels were averaged
    };
    const struct {
        const char* name;
        RgbPicture part;
        std::vector<std::int32_t> scales; // the outputs'
        Expect expect;
    } cases[] = {
        {"smaller than the screen", small, {1}, {4, 3, 0}},
        {"as big as the screen", Pattern(kW, kH, 0x20), {1}, {kW, kH, 0}},
        {"wider and taller than the screen", Pattern(kW + 3, kH + 2, 0x30), {1}, {kW, kH, 0}},
        {"in device pels of scale 2", Scaled(small, 2), {2}, {4, 3, 1}},
        {"in device pels of scale 3", Scaled(small, 3), {3}, {4, 3, 1}},
        // 5 by 3 cannot be halved: the device pels are kept.
        {"of a size the scale does not divide", Pattern(5, 3, 0x40), {2}, {5, 3, 0}},
        {"no whole scale known", Pattern(6, 4, 0x48), {}, {6, 4, 0}},
        // Outputs of scales 1 and 2: a part across both comes at scale 2,
        // wider than the screen in device pels.
        {"across scales 1 and 2", Scaled(Pattern(8, 3, 0x50), 2), {1, 2}, {8, 3, 1}},
        {"across scales 2 and 1", Scaled(small, 2), {2, 1}, {4, 3, 1}},
        {"of a size only scale 1 divides", Pattern(5, 3, 0x58), {2, 1}, {5, 3, 0}},
        {"one pel wide across scales 1 and 2", Scaled(Pattern(1, 3, 0x60), 2), {1, 2}, {1, 3, 1}},
        {"of a size scale 3 divides, 2 not", Scaled(Pattern(3, 1, 0x68), 3), {1, 2, 3}, {3, 1, 1}},
        {"of a size scales 2 and 3 divide", Scaled(Pattern(2, 2, 0x70), 3), {3, 2}, {2, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::Rect region{-1, -1, -1, -1};
        const RgbPicture screen = PlaceChosenPart(c.part, kW, kH, c.scales, &region);
        ASSERT_EQ(screen.width, kW);
        ASSERT_EQ(screen.height, kH);
        ASSERT_EQ(screen.pels.size(), std::size_t(kW * kH));
        EXPECT_EQ(region.left, 0);
        EXPECT_EQ(region.right, c.expect.w);
        EXPECT_EQ(region.top, kH) << "the part does not start on the top row";
        EXPECT_EQ(region.bottom, kH - c.expect.h);
        // The part's own pels, not moved: each pel tells its place in the part.
        for (std::int32_t y = 0; y < kH; ++y)
            for (std::int32_t x = 0; x < kW; ++x) {
                const std::uint32_t got = screen.pels[std::size_t(y * kW + x)];
                if (x >= c.expect.w || y >= c.expect.h) {
                    ASSERT_EQ(got, 0u) << "outside the part at " << x << "," << y;
                    continue;
                }
                ASSERT_EQ(got >> 16, std::uint32_t(x + 1)) << x << "," << y;
                ASSERT_EQ(got >> 8 & 0xFF, std::uint32_t(y + 1)) << x << "," << y;
                const std::uint32_t mark =
                    c.expect.blueRaisedBy == 0
                        ? c.part.pels[std::size_t(y * c.part.width + x)] & 0xFF
                        : (c.part.pels[0] & 0xFF) + c.expect.blueRaisedBy;
                ASSERT_EQ(got & 0xFF, mark) << x << "," << y;
            }
    }
}

TEST(ChosenPart, NoScreenOrAnEmptyPartCoversNothing) {
    const struct {
        const char* name;
        RgbPicture part;
        std::int32_t w, h;
    } cases[] = {
        {"an empty part", RgbPicture{}, 6, 4},
        {"a screen of no size", Pattern(3, 3, 0), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::Rect region{1, 1, 2, 2};
        const RgbPicture screen = PlaceChosenPart(c.part, c.w, c.h, {1}, &region);
        EXPECT_EQ(region.right - region.left, 0);
        EXPECT_EQ(region.top - region.bottom, 0);
        EXPECT_EQ(screen.pels.size(), std::size_t(c.w * c.h));
        for (const std::uint32_t p : screen.pels)
            ASSERT_EQ(p, 0u);
    }
}

TEST(ChosenPart, EachLogicalPelIsTheRoundedMeanOfItsDevicePels) {
    // One 2 by 2 block, each channel on its own: the four pels and the mean.
    const struct {
        std::uint32_t pels[4];
        std::uint32_t mean;
    } cases[] = {
        {{0x000000, 0x000000, 0x000000, 0x010101}, 0x000000}, // a quarter: down
        {{0x010101, 0x010101, 0x010101, 0x000000}, 0x010101}, // three quarters: up
        {{0x000000, 0x010101, 0x000000, 0x010101}, 0x010101}, // a half: up
        {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 0x808080},
        {{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mean));
        RgbPicture block;
        block.width = block.height = 2;
        block.pels.assign(std::begin(c.pels), std::end(c.pels));
        const RgbPicture one = Shrunk(block, 2);
        ASSERT_EQ(one.width, 1);
        ASSERT_EQ(one.height, 1);
        ASSERT_EQ(one.pels.size(), 1u);
        EXPECT_EQ(one.pels[0], c.mean);
    }
}

} // namespace
