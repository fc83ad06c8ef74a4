// A monitor grab saves exactly one monitor's rectangle: the one under the
// pointer (the nearest across a gap), or one named by number or name; the
// panel's fourth grab mode chooses it.
#include "grab_fixture.h"

#include "capture/take_picture.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Monitors = std::vector<host::Monitor>;

// On the 40 by 30 screen: a tall monitor on the left and a smaller one right
// of it, gaps above and below the small one.
const Monitors kSideBySide{{{0, 0, 24, 30}, "Left-1"}, {{24, 10, 40, 22}, "HDMI-1"}};
// A wide monitor above a narrow one, a gap right of the narrow one.
const Monitors kStacked{{{0, 15, 40, 30}, "TOP"}, {{0, 0, 20, 15}, "BOTTOM"}};
const Monitors kPastTheScreen{{{30, -5, 60, 20}, "X"}};

struct MonitorCase {
    const char* what;
    const Monitors* monitors; // null: the desktop reports none
    const char* which;        // Settings::szMonitor
    host::Point pointer;
    std::optional<host::Rect> saved; // none: nothing is saved
    // The pointer's position cannot be read; the monitor the desktop names
    // in its place ("": none).
    const char* unseen = nullptr;
};

TEST_F(GrabAndSave, MonitorGrabSavesExactlyThatMonitor) {
    const MonitorCase cases[] = {
        {"pointer on the left monitor", &kSideBySide, "", {3, 28}, host::Rect{0, 0, 24, 30}},
        {"pointer on the right monitor", &kSideBySide, "", {39, 10}, host::Rect{24, 10, 40, 22}},
        {"pointer in the gap above the right one, nearer it",
         &kSideBySide,
         "",
         {30, 27},
         host::Rect{24, 10, 40, 22}},
        {"pointer in the gap below, nearer the left one",
         &kSideBySide,
         "",
         {25, 2},
         host::Rect{0, 0, 24, 30}},
        {"pointer on the upper monitor", &kStacked, "", {35, 15}, host::Rect{0, 15, 40, 30}},
        {"pointer on the lower monitor", &kStacked, "", {19, 14}, host::Rect{0, 0, 20, 15}},
        {"pointer in the gap, nearer the upper one",
         &kStacked,
         "",
         {30, 5},
         host::Rect{0, 15, 40, 30}},
        {"by number", &kSideBySide, "2", {3, 3}, host::Rect{24, 10, 40, 22}},
        {"by name, case aside", &kStacked, "bottom", {35, 25}, host::Rect{0, 0, 20, 15}},
        {"a monitor past the screen is clipped",
         &kPastTheScreen,
         "",
         {0, 0},
         host::Rect{30, 0, 40, 20}},
        {"no monitors reported: the whole screen", nullptr, "", {5, 5}, host::Rect{0, 0, 40, 30}},
        {"no monitors reported, number 1", nullptr, "1", {5, 5}, host::Rect{0, 0, 40, 30}},
        {"no such number", &kSideBySide, "3", {5, 5}, std::nullopt},
        {"number 0", &kSideBySide, "0", {5, 5}, std::nullopt},
        {"no such name", &kSideBySide, "DP-9", {5, 5}, std::nullopt},
        {"pointer unseen: the one the desktop names, case aside",
         &kSideBySide,
         "",
         {3, 28},
         host::Rect{24, 10, 40, 22},
         "hdmi-1"},
        {"pointer unseen, none named: the first",
         &kStacked,
         "",
         {5, 5},
         host::Rect{0, 15, 40, 30},
         ""},
        {"pointer unseen, a name no monitor has: the first",
         &kSideBySide,
         "",
         {39, 10},
         host::Rect{0, 0, 24, 30},
         "DP-9"},
        {"pointer unseen, by number all the same",
         &kSideBySide,
         "2",
         {3, 3},
         host::Rect{24, 10, 40, 22},
         "Left-1"},
    };
    Select({&Settings::bSaveBMP});
    CaptureSettings.bNbrFiles = 0;
    Create();
    host::testing::UserClick(hwnd, kIdMonitorGrab);
    ASSERT_EQ(CaptureSettings.Partial, GrabMode::Monitor);
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(c.what);
        host::sim::SetMonitors(c.monitors ? std::optional<Monitors>(*c.monitors) : std::nullopt);
        host::sim::SetPointerPos(c.pointer);
        host::sim::SetPointerSeen(!c.unseen, c.unseen ? c.unseen : "");
        std::snprintf(CaptureSettings.szMonitor, kMonitorSize, "%s", c.which);
        host::testing::ClearBoxes();
        ChooseGrab();
        WaitForSave();
        if (!c.saved) {
            EXPECT_FALSE(Exists(File("GLSHOT00.BMP")));
            EXPECT_EQ(bReady, 1u);
            continue;
        }
        const host::Rect r = *c.saved;
        const BmpPicture bmp = ReadBmp(File("GLSHOT00.BMP"));
        ASSERT_TRUE(bmp.ok) << bmp.error;
        ASSERT_EQ(bmp.width, r.right - r.left);
        ASSERT_EQ(bmp.height, r.top - r.bottom);
        int wrong = 0;
        for (std::int32_t y = 0; y < bmp.height; ++y)
            for (std::int32_t x = 0; x < bmp.width; ++x)
                if (bmp.Pel(x, y) != host::sim::ColourOf(host::sim::PelAt(r.left + x, r.bottom + y)) &&
                    ++wrong <= 3)
                    ADD_FAILURE() << "pel " << x << "," << y;
        std::remove(File("GLSHOT00.BMP").c_str());
    }
}

// The panel's fourth mode is the pointer's monitor: choosing another mode
// forgets a monitor named on the command line, choosing it again keeps none.
TEST_F(GrabAndSave, PanelModeIsTheMonitorUnderThePointer) {
    std::strcpy(CaptureSettings.szMonitor, "2");
    CaptureSettings.Partial = GrabMode::Monitor;
    Create();
    EXPECT_TRUE(host::IsChecked(hwnd, kIdMonitorGrab));
    EXPECT_STREQ(CaptureSettings.szMonitor, "2");
    host::testing::UserClick(hwnd, kIdFullScreen);
    EXPECT_EQ(CaptureSettings.Partial, GrabMode::FullScreen);
    EXPECT_FALSE(host::IsChecked(hwnd, kIdMonitorGrab));
    host::testing::UserClick(hwnd, kIdMonitorGrab);
    EXPECT_EQ(CaptureSettings.Partial, GrabMode::Monitor);
    EXPECT_STREQ(CaptureSettings.szMonitor, "");
}

TEST(NearestMonitor, InsideIsThatOneAndAGapTheClosestFirstOfEquals) {
    const Monitors two{{{0, 0, 10, 10}, ""}, {{19, 0, 29, 10}, ""}};
    const struct {
        host::Point at;
        std::size_t want;
    } cases[] = {
        {{0, 0}, 0},  {{9, 9}, 0},   {{10, 5}, 0},   {{18, 5}, 1},  {{28, 9}, 1},
        {{14, 5}, 0}, {{15, 5}, 1},  {{14, 12}, 0},  {{50, -7}, 1}, {{-4, 40}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestMonitor(two, c.at), c.want) << c.at.x << "," << c.at.y;
    EXPECT_EQ(NearestMonitor({}, {3, 3}), 0u);
}

} // namespace
