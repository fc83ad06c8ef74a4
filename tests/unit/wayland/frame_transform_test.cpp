// A frame seen through its output's transform: the output's corners come
// from the frame's corners that each turn or flip brings there, and every
// pel of the output from one pel of the frame.
#include "host/wayland/desktop_wayland.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

TEST(FrameTransform, EachTurnAndFlipMapsTheFrameOntoTheOutput) {
    constexpr int w = 5, h = 3; // the frame as the compositor sends it
    // The frame pel that shows at the output's top-left and top-right corner.
    const struct {
        int transform;
        std::pair<int, int> topLeft, topRight;
    } cases[] = {
        {0, {0, 0}, {w - 1, 0}},
        {1, {0, h - 1}, {0, 0}},
        {2, {w - 1, h - 1}, {0, h - 1}},
        {3, {w - 1, 0}, {w - 1, h - 1}},
        {4, {w - 1, 0}, {0, 0}},
        {5, {0, 0}, {0, h - 1}},
        {6, {0, h - 1}, {w - 1, h - 1}},
        {7, {w - 1, h - 1}, {w - 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transform);
        const bool sideways = c.transform % 2 == 1;
        const int ow = sideways ? h : w, oh = sideways ? w : h;
        std::set<std::pair<int, int>> seen;
        for (int v = 0; v < oh; ++v)
            for (int u = 0; u < ow; ++u) {
                int x = -1, y = -1;
                host::wayland::FramePelAt(c.transform, w, h, u, v, &x, &y);
                ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << u << "," << v;
                seen.insert({x, y});
            }
        EXPECT_EQ(seen.size(), std::size_t(w * h));
        int x = 0, y = 0;
        host::wayland::FramePelAt(c.transform, w, h, 0, 0, &x, &y);
        EXPECT_EQ(std::make_pair(x, y), c.topLeft);
        host::wayland::FramePelAt(c.transform, w, h, ow - 1, 0, &x, &y);
        EXPECT_EQ(std::make_pair(x, y), c.topRight);
    }
}

} // namespace
