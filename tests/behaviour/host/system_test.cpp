// System values, the host's own settings file, strings, boxes.
#include "fixture.h"

#include "host/module.h"
#include "host/msgbox.h"
#include "host/system.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace hosttest {
namespace {

// Checks that a setting comes from the first file in an ordered list that holds its key, and that
// system values, task list entries, string loading and message boxes give callers what they rely
// on. The fixture points XDG_CONFIG_HOME at a directory named after the process id, so a settings
// test starts without a user's file and creates one through Write. Queries find that file through
// the environment and must read it anew, since tests change it between calls. Tests that set
// XDG_CONFIG_DIRS unset it themselves, as TearDown restores only XDG_CONFIG_HOME.
class HostSettingsTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        dir_ = ::testing::TempDir() + "hostini_" + std::to_string(getpid());
        std::filesystem::create_directories(dir_);
        // The value is copied into old_ before setenv, which may invalidate the pointer getenv
        // returned.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        // had_ tells an unset variable from one set to an empty string, so the state before the
        // test comes back exactly.
        if (had_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
        HostTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // Write returns. Earlier content is replaced, not appended to.
    void Write(const std::string& text) { std::ofstream(dir_ + "/glimmet-host.ini") << text; }
    std::string dir_, old_;
    bool had_ = false;
};

TEST_F(HostSettingsTest, LogoDisplayTimeFromTheHostsOwnFile) {
    EXPECT_EQ(std::string(HostSettingsPath()), dir_ + "/glimmet-host.ini");
    struct Row {
        const char* file;
        std::int32_t expected;
    } rows[] = {
        {nullptr, -1},                     // no file
        {"[ControlPanel]\nOther=1\n", -1}, // no key
        {"[ControlPanel]\nLogoDisplayTime=3000\n", 3000},
        {"[controlpanel]\nlogodisplaytime = 0\n", 0}, // names without regard to case
        {"[ControlPanel]\nLogoDisplayTime=-5\n", -5},
        {"[ControlPanel]\nLogoDisplayTime=soon\n", -1},        // not a number
        {"[ControlPanel]\nLogoDisplayTime=99999999999\n", -1}, // out of range
    };
    for (const Row& r : rows) {
        // Without this a row with no file would read what the row before it wrote, wherever it
        // stands in the table.
        std::filesystem::remove(dir_ + "/glimmet-host.ini");
        if (r.file) Write(r.file);
        // The fallback of -1 is expected for a missing file, a missing key, a word and
        // 99999999999, which exceeds the 32-bit maximum of 2147483647. The -5 row shows that a
        // stored negative number is returned as it is.
        EXPECT_EQ(QueryHostSettingIn({HostSettingsPath()}, kHostControlPanel, "LogoDisplayTime", -1),
                  r.expected)
            << (r.file ? r.file : "(none)");
    }
}

// The user's file, then the system's in $XDG_CONFIG_DIRS order, then the one
// beside the program's bin/; the first holding the key wins, key by key.
TEST_F(HostSettingsTest, TheUsersFileWinsOverTheSystemsKeyByKey) {
    const std::string a = dir_ + "/a", b = dir_ + "/b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    // The list has four elements: a, a relative path, an empty one and b. The relative and empty
    // ones are skipped, so two remain, and with the user's file and the program's own the total is
    // four.
    setenv("XDG_CONFIG_DIRS", (a + ":relative/dir::" + b).c_str(), 1);
    const std::vector<std::string> files = HostSettingsFiles();
    // Unset before the first ASSERT, which leaves the test on failure and would otherwise pass the
    // variable on to later tests.
    unsetenv("XDG_CONFIG_DIRS");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0], dir_ + "/glimmet-host.ini");
    EXPECT_EQ(files[1], a + "/glimmet-host.ini");
    EXPECT_EQ(files[2], b + "/glimmet-host.ini");
    EXPECT_EQ(files[3], ExecutableDirectory() + "/../etc/xdg/glimmet-host.ini");
    EXPECT_EQ(HostSettingsFiles()[1], "/etc/xdg/glimmet-host.ini"); // XDG_CONFIG_DIRS unset

    std::ofstream(a + "/glimmet-host.ini") << "[ControlPanel]\nLogoDisplayTime=2000\nPrintScreen=0\n";
    std::ofstream(b + "/glimmet-host.ini") << "[ControlPanel]\nLogoDisplayTime=7\nOther=5\n";
    Write("[ControlPanel]\nPrintScreen=1\n");
    // The program's own file is left out, so the answers depend only on what this test wrote.
    const std::vector<std::string> list{files[0], files[1], files[2]};
    // The user's file exists but lacks this key, so the search goes on to a and stops at 2000; b's
    // 7 is not reached. PrintScreen stops at the user's 1 before a's 0, and Other is found only in
    // b.
    EXPECT_EQ(QueryHostSettingIn(list, kHostControlPanel, "LogoDisplayTime", -1), 2000);
    EXPECT_EQ(QueryHostSettingIn(list, kHostControlPanel, "PrintScreen", -1), 1);
    EXPECT_EQ(QueryHostSettingIn(list, kHostControlPanel, "Other", -1), 5);
    EXPECT_EQ(QueryHostSettingIn(list, kHostControlPanel, "Missing", -1), -1);
    EXPECT_EQ(QueryHostSettingIn({}, kHostControlPanel, "LogoDisplayTime", -1), -1); // neither
}

// A run in place reads the build tree's file as an install reads its own: the
// logo shows for a while instead of waiting for a click.
TEST_F(HostSettingsTest, TheBuildTreeCarriesTheSystemWideFile) {
    // A directory that does not exist takes the place of the default /etc/xdg, so a file installed
    // on the machine cannot answer instead of the build tree's.
    setenv("XDG_CONFIG_DIRS", (dir_ + "/none").c_str(), 1);
    EXPECT_EQ(QueryHostSetting(kHostControlPanel, "LogoDisplayTime", -1), 2000);
    Write("[ControlPanel]\nLogoDisplayTime=-1\n");
    // The fallback 5 differs from the stored -1, so the result proves that the user's value was
    // read and not defaulted.
    EXPECT_EQ(QueryHostSetting(kHostControlPanel, "LogoDisplayTime", 5), -1);
    unsetenv("XDG_CONFIG_DIRS");
}

TEST_F(HostSettingsTest, DesktopBackgroundColour) {
    EXPECT_EQ(QuerySystemColour(SystemColour::DesktopBackground), 0x008080u);
    Write("[ControlPanel]\nDesktopBackground=336699\n");
    // The digits are read as hexadecimal without a prefix; taken as decimal, 336699 would give
    // 0x5233B.
    EXPECT_EQ(QuerySystemColour(SystemColour::DesktopBackground), 0x336699u);
}

TEST_F(HostTest, PrintScreenSwitchReadsBackWhatWasSet) {
    // The old value is kept and put back below, so the test does not leave the switch changed.
    std::int32_t saved = QuerySystemValue(SystemValue::PrintScreen);
    ASSERT_TRUE(SetSystemValue(SystemValue::PrintScreen, 0));
    EXPECT_EQ(QuerySystemValue(SystemValue::PrintScreen), 0);
    SetSystemValue(SystemValue::PrintScreen, saved);
    EXPECT_EQ(QuerySystemValue(SystemValue::PrintScreen), saved);
    // The screen's size can be queried but not set, and the refusal is reported by the return
    // value.
    EXPECT_FALSE(SetSystemValue(SystemValue::ScreenWidth, 5));
    EXPECT_GT(QuerySystemValue(SystemValue::ScreenWidth), 0);
    EXPECT_GT(QuerySystemValue(SystemValue::ScreenHeight), 0);
}

// The task list is the window manager's: an entry is the window's title.
TEST_F(HostTest, ATaskListEntryTitlesItsWindowAndNeedsOne) {
    Hwnd w = Open();
    const Hswitch entry = AddTaskListEntry(w, "Glimmet Entry");
    EXPECT_NE(entry, kNoSwitch);
    char title[32];
    GetWindowText(w, title, sizeof title);
    EXPECT_STREQ(title, "Glimmet Entry");
    // The same window and title still give a new handle; entries are not merged.
    const Hswitch other = AddTaskListEntry(w, "Glimmet Entry");
    EXPECT_NE(other, entry);
    RemoveTaskListEntry(entry);
    EXPECT_EQ(AddTaskListEntry(kNoWindow, "nothing"), kNoSwitch);
}

TEST_F(HostTest, StringsAreCutToTheBuffer) {
    static constexpr StringEntry kEntries[] = {{600, "Glimmet"}};
    constexpr StringTable kStrings{kEntries};
    char buffer[64];
    EXPECT_EQ(LoadString(kStrings, 600, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "Glimmet");
    // The size includes the terminator, the returned length does not: 4 bytes hold "Gli" and a
    // zero, so the result is 3.
    EXPECT_EQ(LoadString(kStrings, 600, buffer, 4), 3u);
    EXPECT_STREQ(buffer, "Gli");
    // An unknown id also clears the buffer, which still held "Gli" from the call above.
    EXPECT_EQ(LoadString(kStrings, 601, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(HostTest, BoxesFromAWorkerReachTheHandlerWhileTheWorkerWaits) {
    // Queued before the worker starts, so the answer is there whenever its box comes up.
    ht::QueueBoxAnswer(kAnswerCancel);
    std::uint32_t answer = 0;
    std::thread worker([&] {
        answer = MessageBox(kDesktop, kDesktop, "Saving Terminated", "Glimmet", 1,
                            kBoxCancel | kBoxIconExclamation | kBoxMoveable);
    });
    // This thread blocks here without pumping, so the box must be answered without its event loop.
    // The join also makes the worker's write to answer visible to the checks below.
    worker.join();
    EXPECT_EQ(answer, kAnswerCancel);
    ASSERT_EQ(ht::Boxes().size(), 1u);
    EXPECT_EQ(ht::Boxes()[0].text, "Saving Terminated");
}

} // namespace
} // namespace hosttest
