// The first selection after the start offers the monitor under the pointer
// (the nearest one when the pointer is in a gap), left of or above another;
// later ones start from the region taken, wherever the pointer is.
#include "select_fixture.h"

namespace {

using host::kVkNewline;

class FirstSelection : public Selection {
  protected:
    void Expect(std::vector<host::Monitor> monitors, host::Point pointer, host::Point c1,
                host::Point c2, const char* readout) {
        Start();
        host::sim::SetMonitors(std::move(monitors));
        host::sim::SetPointerPos(pointer);
        Grab({[&] {
                  EXPECT_EQ(Readout(), readout);
                  EXPECT_TRUE(BoxShown(c1, c2));
              },
              Key(kVkNewline)});
        ExpectCleanExit();
        ExpectRegion(c1.x, c1.y, c2.x, c2.y);
        HandleLeft();
        WaitForSave();
        host::sim::SetPointerPos({kCx - 1 - pointer.x, kCy - 1 - pointer.y});
        Grab({[&] { EXPECT_EQ(Readout(), readout); }, Key(kVkNewline)});
        ExpectCleanExit();
        ExpectRegion(c1.x, c1.y, c2.x, c2.y);
        HandleLeft();
        WaitForSave();
    }
};

const std::vector<host::Monitor> kSideBySide{{{0, 100, 300, 500}, "A"}, {{300, 0, 800, 600}, "B"}};

TEST_F(FirstSelection, SmallerMonitorLeftOfALargerOneWithThePointerInTheGapBelowIt) {
    Expect(kSideBySide, {100, 50}, {0, 100}, {299, 499}, "300,400");
}

TEST_F(FirstSelection, TheMonitorRightOfAnother) {
    Expect(kSideBySide, {300, 5}, {300, 0}, {799, 599}, "500,600");
}

TEST_F(FirstSelection, NarrowMonitorBelowAWideOneWithThePointerInTheGapBesideIt) {
    Expect({{{0, 300, 800, 600}, "TOP"}, {{200, 0, 600, 300}, "LOW"}}, {700, 100}, {200, 0},
           {599, 299}, "400,300");
}

} // namespace
