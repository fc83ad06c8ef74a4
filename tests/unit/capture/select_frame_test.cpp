// The figures of a screen of many colours as pels: the frame covers exactly
// the box's pels near its outline, each once, black with a middle ring of
// white and black dashes counted from the screen's edge, whichever way the
// box was dragged; its bands hold exactly its pels (what is put back when it
// goes). Likewise the cross-hair and the plate, and where the read-out goes
// near the edges.
#include "capture/select_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using host::Point;
using host::Rect;
using Pel = std::pair<int, int>;

constexpr host::Rgb kWhite = 0xFFFFFF, kBlack = 0;

// The colour of each pel of the figure's parts; a pel covered twice fails.
std::map<Pel, host::Rgb> Colours(const Figure& f) {
    std::map<Pel, host::Rgb> out;
    for (const FigurePart& part : f.parts)
        for (const Rect& r : part.rects)
            for (int y = r.bottom; y < r.top; ++y)
                for (int x = r.left; x < r.right; ++x)
                    EXPECT_TRUE(out.emplace(Pel{x, y}, part.colour).second)
                        << "pel " << x << "," << y << " covered twice";
    return out;
}

std::set<Pel> BandPels(const Figure& f) {
    std::set<Pel> out;
    for (const Rect& r : f.bands)
        for (int y = r.bottom; y < r.top; ++y)
            for (int x = r.left; x < r.right; ++x)
                EXPECT_TRUE(out.insert({x, y}).second) << "bands overlap at " << x << "," << y;
    return out;
}

std::set<Pel> Keys(const std::map<Pel, host::Rgb>& m) {
    std::set<Pel> out;
    for (const auto& [pel, colour] : m)
        out.insert(pel);
    return out;
}

int FloorDiv(int v, int d) {
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}
host::Rgb DashColour(int along, int dash) {
    return FloorDiv(along, dash) % 2 == 0 ? kWhite : kBlack;
}

TEST(SelectFrame, TheFrameIsTheBoxsEdgeInDashesWhicheverWayItWasDragged) {
    struct Case {
        const char* what;
        Point c1, c2;
    } cases[] = {
        {"a box", {10, 20}, {109, 69}},
        {"a single pel", {5, 5}, {5, 5}},
        {"two by two", {7, 3}, {8, 4}},
        {"three by three", {0, 0}, {2, 2}},
        {"four by four: no hole", {0, 0}, {3, 3}},
        {"five by five: a hole of one", {0, 0}, {4, 4}},
        {"one pel wide", {30, 10}, {30, 50}},
        {"one pel high", {10, 30}, {50, 30}},
        {"two pels wide", {30, 10}, {31, 50}},
        {"at the screen's lower-left", {0, 0}, {40, 25}},
        {"past the left and lower edges", {-50, -20}, {49, 29}},
        {"at the upper-right of 800 by 600", {700, 500}, {799, 599}},
        {"dashes crossing zero", {-13, -7}, {13, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Figure f = FrameFigure(c.c1, c.c2);
        const auto colours = Colours(f);
        const int l = std::min(c.c1.x, c.c2.x), r = std::max(c.c1.x, c.c2.x);
        const int b = std::min(c.c1.y, c.c2.y), t = std::max(c.c1.y, c.c2.y);
        std::set<Pel> want;
        for (int y = b; y <= t; ++y)
            for (int x = l; x <= r; ++x)
                if (std::min({x - l, r - x, y - b, t - y}) < kFrameWidth) want.insert({x, y});
        EXPECT_EQ(Keys(colours), want) << "not the pels near the outline";
        EXPECT_EQ(BandPels(f), want) << "the bands are not the frame";
        int wrong = 0;
        for (const auto& [pel, colour] : colours) {
            const auto [x, y] = pel;
            const int ring = std::min({x - l, r - x, y - b, t - y});
            const bool across = y - b == ring || t - y == ring;
            wrong += colour !=
                     (ring == kFrameDashRing ? DashColour(across ? x : y, kFrameDash) : kBlack);
        }
        EXPECT_EQ(wrong, 0) << "pels off the dash pattern";
        // Dragged from any corner to the opposite one: the same frame.
        for (const auto& [a, z] : {std::pair{Point{c.c2.x, c.c2.y}, Point{c.c1.x, c.c1.y}},
                                   std::pair{Point{c.c1.x, c.c2.y}, Point{c.c2.x, c.c1.y}},
                                   std::pair{Point{c.c2.x, c.c1.y}, Point{c.c1.x, c.c2.y}}})
            EXPECT_EQ(Colours(FrameFigure(a, z)), colours) << "dragged the other way";
    }
}

TEST(SelectFrame, TheFrameOfALongEdgeHasBothColoursInEvenDashesBetweenBlackRings) {
    const auto colours = Colours(FrameFigure({0, 0}, {59, 59}));
    for (int x = 1; x < 59; ++x) {
        EXPECT_EQ(colours.at({x, 0}), kBlack) << x;
        // Along the middle ring's bottom row: 6 white, 6 black, from x = 0.
        EXPECT_EQ(colours.at({x, 1}), (x / 6) % 2 ? kBlack : kWhite) << x;
        EXPECT_EQ(colours.at({x, 58}), (x / 6) % 2 ? kBlack : kWhite) << x;
        EXPECT_EQ(colours.at({x, 2}), x == 1 || x == 58 ? (2 / 6) % 2 ? kBlack : kWhite : kBlack)
            << x;
    }
    // Up the middle ring's left side, by y.
    for (int y = 2; y < 58; ++y)
        EXPECT_EQ(colours.at({1, y}), (y / 6) % 2 ? kBlack : kWhite) << y;
}

TEST(SelectFrame, TheCrossHairSpansTheScreenInDashesOfFourEdgedInBlack) {
    struct Case {
        Point at;
    } cases[] = {{{300, 200}}, {{0, 0}}, {{799, 599}}, {{-5, 700}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        const Figure f = CrossFigure(c.at, 800, 600);
        // Painted in order, as the screen gets them.
        std::map<Pel, host::Rgb> colours;
        for (const FigurePart& part : f.parts)
            for (const Rect& r : part.rects)
                for (int y = r.bottom; y < r.top; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        colours[{x, y}] = part.colour;
        std::set<Pel> want;
        for (int d = -1; d <= 1; ++d) {
            for (int y = 0; y < 600; ++y)
                want.insert({c.at.x + d, y});
            for (int x = 0; x < 800; ++x)
                want.insert({x, c.at.y + d});
        }
        EXPECT_EQ(Keys(colours), want);
        std::set<Pel> bands;
        for (const Rect& r : f.bands)
            for (int y = r.bottom; y < r.top; ++y)
                for (int x = r.left; x < r.right; ++x)
                    bands.insert({x, y});
        EXPECT_EQ(bands, want);
        int wrong = 0;
        for (const auto& [pel, colour] : colours) {
            const auto [x, y] = pel;
            const int dx = x - c.at.x, dy = y - c.at.y;
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1) continue; // where the lines cross
            if (dx == 0)
                wrong += colour != DashColour(y, kCrossDash);
            else if (dy == 0)
                wrong += colour != DashColour(x, kCrossDash);
            else
                wrong += colour != kBlack;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SelectFrame, ThePlateIsBlackWithAWhiteEdge) {
    const Rect p{10, 20, 40, 35};
    const Figure f = PlateFigure(p);
    const auto colours = Colours(f);
    EXPECT_EQ(colours.size(), 30u * 15u);
    for (const auto& [pel, colour] : colours) {
        const bool edge =
            pel.first == 10 || pel.first == 39 || pel.second == 20 || pel.second == 34;
        EXPECT_EQ(colour, edge ? kWhite : kBlack) << pel.first << "," << pel.second;
    }
    EXPECT_EQ(BandPels(f), Keys(colours));
}

TEST(SelectFrame, TheReadoutStaysOnTheScreenBesideTheCrossHair) {
    // A text 30 by 9 pels, its box reaching 2 below the baseline: its plate
    // is 36 by 15.
    const Rect text{0, -2, 30, 7};
    struct Case {
        const char* what;
        Point at;
        Rect plate;
    } cases[] = {
        {"above and right", {300, 200}, {304, 204, 340, 219}},
        {"left at the right edge", {780, 200}, {741, 204, 777, 219}},
        {"below at the top", {300, 590}, {304, 572, 340, 587}},
        {"left and below in the corner", {799, 599}, {760, 581, 796, 596}},
        {"just fits", {759, 580}, {763, 584, 799, 599}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadoutPlace place = PlaceReadout(c.at, text, 800, 600);
        EXPECT_EQ(place.plate.left, c.plate.left);
        EXPECT_EQ(place.plate.bottom, c.plate.bottom);
        EXPECT_EQ(place.plate.right, c.plate.right);
        EXPECT_EQ(place.plate.top, c.plate.top);
        // The text inside, clear of the edge by the padding.
        EXPECT_EQ(place.text.x + text.left, place.plate.left + 1 + kPlatePad);
        EXPECT_EQ(place.text.y + text.bottom, place.plate.bottom + 1 + kPlatePad);
        // Never over the cross-hair's lines.
        EXPECT_FALSE(c.at.x >= place.plate.left && c.at.x < place.plate.right);
        EXPECT_FALSE(c.at.y >= place.plate.bottom && c.at.y < place.plate.top);
    }
}

} // namespace
