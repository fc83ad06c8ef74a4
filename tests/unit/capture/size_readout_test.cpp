// The selection's size read-out: width and height of the box, corners in
// either order, differences taken as 16-bit values, and "0,0" for a single
// pel while dragging.
#include "capture/select_figures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SizeReadout, WidthAndHeightOfTheBox) {
    struct Case {
        host::Point c1, c2;
        bool singlePel;
        const char* want;
    } cases[] = {
        {{0, 0}, {799, 599}, false, "800,600"},
        {{10, 10}, {109, 59}, true, "100,50"},
        {{109, 59}, {10, 10}, true, "100,50"},
        {{5, 5}, {5, 5}, true, "0,0"},
        {{5, 5}, {5, 5}, false, "1,1"},
        {{5, 5}, {6, 5}, true, "2,1"},
        {{-50, 160}, {49, 209}, false, "100,50"},
        // A difference of 70000 taken as 16 bits is 4464.
        {{0, 0}, {70000, 0}, false, "4465,1"},
        {{0, 0}, {32768, -32768}, false, "32769,32769"},
    };
    for (const auto& c : cases) {
        char out[12] = "junk";
        SizeReadout(c.c1, c.c2, c.singlePel, out);
        EXPECT_STREQ(out, c.want) << c.c1.x << "," << c.c1.y << " " << c.c2.x << "," << c.c2.y;
    }
}

TEST(SizeReadout, InsideTheBoxEdgesIncluded) {
    SelectionState s;
    s.ptlCorner1 = {109, 59};
    s.ptlCorner2 = {10, 10};
    const struct {
        host::Point p;
        bool inside;
    } cases[] = {{{10, 10}, true},   {{109, 59}, true}, {{50, 30}, true},  {{9, 30}, false},
                 {{110, 30}, false}, {{50, 9}, false},  {{50, 60}, false}, {{10, 59}, true}};
    for (const auto& c : cases)
        EXPECT_EQ(InsideBox(s, c.p), c.inside) << c.p.x << "," << c.p.y;
}

} // namespace
