// The two scale fields and their scroll bars.
#include "panel_fixture.h"

namespace {

TEST_F(Panel, ShownScalesAreClampedAndSetTheirBars) {
    const struct {
        double pseg, ps;
        const char *psegText, *psText;
        std::int16_t psegBar, psBar;
    } cases[] = {
        {2.0, 0.7, "2.0", "0.70", 81, 931},
        {0.01, 0.001, "0.1", "0.01", 100, 1000},
        {25.0, 11.0, "10.0", "10.00", 1, 1},
        {1.25, 3.14159, "1.2", "3.14", 89, 687},
    };
    for (const auto& c : cases) {
        CaptureSettings.dPsegScale = c.pseg;
        CaptureSettings.dPSScale = c.ps;
        Show();
        EXPECT_EQ(Text(281), c.psegText) << c.pseg;
        EXPECT_EQ(Text(292), c.psText) << c.ps;
        EXPECT_EQ(Bar(282), c.psegBar) << c.pseg;
        EXPECT_EQ(Bar(294), c.psBar) << c.ps;
    }
    EXPECT_DOUBLE_EQ(CaptureSettings.dPSScale, 3.14159) << "the value keeps its precision";
}

TEST_F(Panel, TypedScaleFollowsAtOnceAndIsRaisedOnlyWhenRead) {
    CaptureSettings.bSavePSEG = 1;
    Show();
    host::testing::UserType(hwnd, 281, "0");
    EXPECT_EQ(Text(281), "0");
    EXPECT_DOUBLE_EQ(CaptureSettings.dPsegScale, 0.0);
    EXPECT_EQ(Bar(282), 100) << "position 101 lies past the range; the bar stops at its end";
    ReadPanel(hwnd);
    EXPECT_EQ(Text(281), "0.1");
    EXPECT_DOUBLE_EQ(CaptureSettings.dPsegScale, 0.1);

    host::testing::UserType(hwnd, 281, "12");
    EXPECT_EQ(Text(281), "10.0") << "out of range is rewritten at once";
    EXPECT_DOUBLE_EQ(CaptureSettings.dPsegScale, 10.0);

    host::testing::UserType(hwnd, 281, "abc");
    EXPECT_DOUBLE_EQ(CaptureSettings.dPsegScale, 0.0) << "no number reads as 0.0";
    EXPECT_EQ(Text(281), "abc");
}

TEST_F(Panel, ScaleBarsStepByATenth) {
    CaptureSettings.bSavePSEG = 1;
    CaptureSettings.bSavePS = 1;
    CaptureSettings.dPSScale = 0.7;
    CaptureSettings.dPsegScale = 9.95;
    Show();
    host::testing::UserScroll(hwnd, 294, host::kScrollLineUp);
    EXPECT_EQ(Text(292), "0.80");
    host::testing::UserScroll(hwnd, 282, host::kScrollPageUp);
    EXPECT_EQ(Text(281), "10.0");
    EXPECT_DOUBLE_EQ(CaptureSettings.dPsegScale, 10.0);
    host::testing::UserScroll(hwnd, 282, host::kScrollLineUp);
    EXPECT_DOUBLE_EQ(CaptureSettings.dPsegScale, 10.0) << "the top stays";

    CaptureSettings.dPSScale = 0.05;
    ShowPSScale(hwnd);
    host::testing::UserScroll(hwnd, 294, host::kScrollLineDown);
    EXPECT_DOUBLE_EQ(CaptureSettings.dPSScale, 0.05) << "below 0.1 the down arrow does nothing";
    EXPECT_EQ(Text(292), "0.05");
}

TEST_F(Panel, ScrollResultsTellLineAndPageCommandsFromOthers) {
    Show();
    const auto scroll = [&](std::uint16_t bar, std::uint16_t command) {
        return PanelScroll(hwnd, host::MakeParam(bar, 0), host::MakeParam(0, command));
    };
    EXPECT_EQ(scroll(264, host::kScrollLineUp), 1u);
    EXPECT_EQ(scroll(282, host::kScrollPageDown), 1u);
    EXPECT_EQ(scroll(294, host::kScrollSliderTrack), 0u);
    EXPECT_EQ(scroll(264, host::kScrollEnd), 0u);
    EXPECT_EQ(scroll(999, host::kScrollLineUp), 0u);
}

} // namespace
