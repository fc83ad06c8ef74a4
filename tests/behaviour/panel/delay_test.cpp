// The delay field and its bar.
#include "panel_fixture.h"

#include "resources/ids.h"

namespace {

TEST_F(Panel, DelayShowsSecondsAndIsBroughtIntoRange) {
    const struct {
        std::int32_t tenths;
        const char* text;
        std::int32_t kept;
        std::int16_t bar;
    } cases[] = {
        {30, "3.0", 30, 570},   {0, "0.0", 0, 600},  {5, "0.5", 5, 595},
        {9999, "60.0", 600, 0}, {-4, "0.0", 0, 600},
    };
    for (const auto& c : cases) {
        CaptureSettings.iDelay = c.tenths;
        Show();
        EXPECT_EQ(Text(kIdDelay), c.text) << c.tenths;
        EXPECT_EQ(CaptureSettings.iDelay, c.kept) << c.tenths;
        EXPECT_EQ(Bar(kIdDelayBar), c.bar) << c.tenths;
        EXPECT_TRUE(Enabled(kIdDelay));
        EXPECT_TRUE(Enabled(kIdDelayBar));
    }
    EnablePanel(0, hwnd);
    EXPECT_FALSE(Enabled(kIdDelay));
    EXPECT_FALSE(Enabled(kIdDelayBar));
}

TEST_F(Panel, TypedDelayCountsAtOnce) {
    CaptureSettings.iDelay = 30;
    Show();
    const struct {
        const char* typed;
        std::int32_t tenths;
        const char* shown; // what the field holds afterwards
    } cases[] = {
        {"0", 0, "0"},     {"2.5", 25, "2.5"},  {"1.25", 13, "1.25"},
        {"abc", 0, "abc"}, {"99", 600, "60.0"}, {"-3", 0, "0.0"},
    };
    for (const auto& c : cases) {
        host::testing::UserType(hwnd, kIdDelay, c.typed);
        EXPECT_EQ(CaptureSettings.iDelay, c.tenths) << c.typed;
        EXPECT_EQ(Text(kIdDelay), c.shown) << c.typed;
    }
    host::testing::UserType(hwnd, kIdDelay, "2");
    ReadPanel(hwnd);
    EXPECT_EQ(Text(kIdDelay), "2.0") << "read, the field shows the delay as the panel writes it";
    EXPECT_EQ(CaptureSettings.iDelay, 20);
}

TEST_F(Panel, DelayBarStepsByASecondWithinTheRange) {
    CaptureSettings.iDelay = 5;
    Show();
    host::testing::UserScroll(hwnd, kIdDelayBar, host::kScrollLineUp);
    EXPECT_EQ(CaptureSettings.iDelay, 15);
    EXPECT_EQ(Text(kIdDelay), "1.5");
    host::testing::UserScroll(hwnd, kIdDelayBar, host::kScrollLineDown);
    host::testing::UserScroll(hwnd, kIdDelayBar, host::kScrollPageDown);
    EXPECT_EQ(CaptureSettings.iDelay, 0) << "the bottom stays at no delay";
    EXPECT_EQ(Text(kIdDelay), "0.0");
    CaptureSettings.iDelay = 595;
    ShowDelay(hwnd);
    host::testing::UserScroll(hwnd, kIdDelayBar, host::kScrollLineUp);
    EXPECT_EQ(CaptureSettings.iDelay, 600);
    EXPECT_EQ(Bar(kIdDelayBar), 0);
}

} // namespace
