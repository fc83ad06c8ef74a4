// Figures as pels: every pel of a line or box outline covered exactly once (so
// exclusive-or drawing twice leaves nothing), both ends included, and short
// dashes that fall on the same pels whichever way a line is drawn.
#include "host/figures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

using host::LineType;
using host::Point;
using Pels = std::map<std::pair<int, int>, int>; // how often each pel is covered

Pels Cover(const std::vector<host::Rect>& rects) {
    Pels out;
    for (const host::Rect& r : rects)
        for (int y = r.bottom; y < r.top; ++y)
            for (int x = r.left; x < r.right; ++x)
                ++out[{x, y}];
    return out;
}

std::set<std::pair<int, int>> Once(const Pels& pels) {
    std::set<std::pair<int, int>> out;
    for (const auto& [pel, n] : pels) {
        EXPECT_EQ(n, 1) << "pel " << pel.first << "," << pel.second << " covered " << n << " times";
        out.insert(pel);
    }
    return out;
}

TEST(Figures, SolidLinesCoverEveryPelFromEndToEndOnce) {
    struct Case {
        Point from, to;
        std::size_t pels;
    } cases[] = {
        {{3, 7}, {3, 7}, 1}, {{0, 5}, {9, 5}, 10}, {{9, 5}, {0, 5}, 10},  {{4, -3}, {4, 6}, 10},
        {{0, 0}, {7, 3}, 8}, {{7, 3}, {0, 0}, 8},  {{-2, -2}, {2, 2}, 5},
    };
    for (const Case& c : cases) {
        const auto pels = Once(Cover(host::LinePels(c.from, c.to, LineType::Solid)));
        EXPECT_EQ(pels.size(), c.pels) << c.from.x << "," << c.from.y;
        EXPECT_TRUE(pels.count({c.from.x, c.from.y}) && pels.count({c.to.x, c.to.y}));
    }
}

TEST(Figures, ShortDashesKeepTheirPelsWhicheverWayTheLineRuns) {
    // 4 pels on, 4 off, counted from 0, also below it.
    const auto down = Once(Cover(host::LinePels({5, -9}, {5, 20}, LineType::ShortDash)));
    const auto up = Once(Cover(host::LinePels({5, 20}, {5, -9}, LineType::ShortDash)));
    EXPECT_EQ(down, up);
    for (int y = -9; y <= 20; ++y) {
        const bool on = ((y % 8) + 8) % 8 < 4;
        EXPECT_EQ(down.count({5, y}) == 1, on) << "y " << y;
    }
    const auto across = Once(Cover(host::LinePels({-3, 2}, {10, 2}, LineType::ShortDash)));
    const std::set<std::pair<int, int>> want = {{0, 2}, {1, 2}, {2, 2}, {3, 2},
                                                {8, 2}, {9, 2}, {10, 2}};
    EXPECT_EQ(across, want);
}

TEST(Figures, BoxOutlineHasBothCornerPelsAndEachPelOnce) {
    struct Case {
        Point c1, c2;
        std::size_t pels;
    } cases[] = {
        {{10, 10}, {109, 59}, 2 * 100 + 2 * 48},
        {{109, 59}, {10, 10}, 2 * 100 + 2 * 48},
        {{4, 4}, {4, 4}, 1},    // a single pel
        {{2, 3}, {8, 3}, 7},    // one row
        {{2, 3}, {2, 9}, 7},    // one column
        {{0, 0}, {1, 1}, 4},    // two by two: no inner rows
        {{0, 0}, {2, 2}, 8},    // a hole in the middle
        {{-5, -5}, {5, 5}, 40}, // past the screen's edge: unchanged
    };
    for (const Case& c : cases) {
        const auto pels = Once(Cover(host::BoxOutlinePels(c.c1, c.c2)));
        EXPECT_EQ(pels.size(), c.pels) << c.c1.x << "," << c.c1.y << " " << c.c2.x << "," << c.c2.y;
        EXPECT_TRUE(pels.count({c.c1.x, c.c1.y}) && pels.count({c.c2.x, c.c2.y}) &&
                    pels.count({c.c1.x, c.c2.y}) && pels.count({c.c2.x, c.c1.y}));
        for (const auto& [x, y] : pels) {
            const bool edge = x == c.c1.x || x == c.c2.x || y == c.c1.y || y == c.c2.y;
            EXPECT_TRUE(edge) << "inside the box: " << x << "," << y;
        }
    }
}

} // namespace
