// The delay before a grab in the running program: the title counts the
// seconds down, Stop Saving or Esc ends it without a grab, and a second Print
// Screen or Grab meanwhile takes the grab at once.
#include "grab_fixture.h"

#include "shell/window_grab.h"

#include "shell/window_state.h"
#include <filesystem>

namespace {

std::string Title(host::Hwnd hwnd) {
    char text[128] = "";
    host::GetWindowText(hwnd, text, sizeof text);
    return text;
}

class Delay : public GrabAndSave {
  protected:
    void Start(std::int32_t tenths) {
        Select({&Settings::bSaveBMP});
        CaptureSettings.iDelay = tenths;
        Create();
        if (hmodHook == host::kNoModule)
            HookPrintScreen();
        else
            HOTWNDHANDLE(hwnd.v);
        title = Title(hwnd);
    }
    void PressPrint() {
        host::sim::PressKey(host::kVkPrintScreen);
        host::testing::Pump();
    }
    // Whatever its number: the window of a test's earlier round moved it on.
    bool Grabbed() { return !std::filesystem::is_empty(out); }
    void Again() {
        for (const auto& file : std::filesystem::directory_iterator(out))
            std::filesystem::remove(file.path());
        DropWindow();
    }
    std::string title;
};

TEST_F(Delay, TheTitleCountsDownAndTheGrabFollows) {
    Start(15); // 1.5 s: shown as 2, then 1
    PressPrint();
    EXPECT_TRUE(StateOf(hwnd).grabs.CountingDown());
    EXPECT_EQ(Title(hwnd), title + " - grab in 2 s");
    EXPECT_FALSE(Grabbed());
    ASSERT_TRUE(
        host::testing::PumpUntil([&] { return Title(hwnd) != title + " - grab in 2 s"; }, 3000));
    const std::string next = Title(hwnd);
    EXPECT_TRUE(next == title + " - grab in 1 s" || next == title) << next;
    ASSERT_TRUE(host::testing::PumpUntil([&] { return Grabbed(); }, 6000)) << "no grab";
    WaitForSave();
    EXPECT_EQ(Title(hwnd), title);
    EXPECT_FALSE(StateOf(hwnd).grabs.CountingDown());
    EXPECT_TRUE(ReadBmp(File("GLSHOT00.BMP")).ok);
}

TEST_F(Delay, ASecondRequestGrabsAtOnce) {
    const struct {
        const char* what;
        std::function<void()> again;
    } ways[] = {
        {"Print Screen", [this] { PressPrint(); }},
        {"Grab in the menu", [this] { ChooseGrab(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Start(600);
        PressPrint();
        ASSERT_TRUE(StateOf(hwnd).grabs.CountingDown());
        way.again();
        EXPECT_FALSE(StateOf(hwnd).grabs.CountingDown());
        ASSERT_TRUE(host::testing::PumpUntil([&] { return Grabbed(); }, 6000)) << "no grab";
        WaitForSave();
        EXPECT_EQ(Title(hwnd), title);
        Again();
    }
}

TEST_F(Delay, StopSavingOrEscCancelsWithoutAGrab) {
    const struct {
        const char* what;
        std::function<void(host::Hwnd)> cancel;
    } ways[] = {
        {"Stop Saving",
         [](host::Hwnd w) {
             ASSERT_TRUE(host::testing::UserChooseMenuItem(w, kMenuGrab, kCmdStopSaving));
         }},
        {"Esc",
         [](host::Hwnd w) { host::SendMessage(w, host::Msg::Command, host::kCommandCancel); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Start(10);
        PressPrint();
        ASSERT_TRUE(StateOf(hwnd).grabs.CountingDown());
        way.cancel(hwnd);
        EXPECT_FALSE(StateOf(hwnd).grabs.CountingDown());
        EXPECT_EQ(Title(hwnd), title);
        host::testing::PumpUntil([] { return false; }, 150); // past the delay
        EXPECT_FALSE(Grabbed());
        EXPECT_EQ(bStopSaving, 0u) << "the next save would stop at once";
        EXPECT_EQ(bReady, 1u);
        Again();
    }
}

// The panel shows the delay the settings hold; set to 0 there, the next
// Print Screen grabs at once.
TEST_F(Delay, ThePanelShowsTheDelayAndTakesZero) {
    Start(30);
    EXPECT_EQ(host::testing::TextOf(hwnd, kIdDelay), "3.0");
    host::testing::UserType(hwnd, kIdDelay, "0");
    EXPECT_EQ(CaptureSettings.iDelay, 0);
    PressPrint();
    EXPECT_FALSE(StateOf(hwnd).grabs.CountingDown());
    EXPECT_EQ(Title(hwnd), title);
    ASSERT_TRUE(host::testing::PumpUntil([&] { return Grabbed(); }, 6000)) << "no grab";
    WaitForSave();
    EXPECT_TRUE(ReadBmp(File("GLSHOT00.BMP")).ok);
}

// No delay, or a delay the profile holds out of range: a grab at once, or
// after at most a minute.
TEST_F(Delay, ADelayOutOfRangeIsBroughtIntoIt) {
    for (const std::int32_t tenths : {0, -5}) {
        Start(tenths);
        PressPrint();
        EXPECT_FALSE(StateOf(hwnd).grabs.CountingDown()) << tenths;
        ASSERT_TRUE(host::testing::PumpUntil([&] { return Grabbed(); }, 6000)) << tenths;
        WaitForSave();
        Again();
    }
    CaptureSettings.iDelay = 100000;
    EXPECT_EQ(GrabDelayTenths(CaptureSettings), 600);
}

} // namespace
