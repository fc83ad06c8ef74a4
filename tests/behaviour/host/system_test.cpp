// System values, the host's own settings file, strings, boxes.
#include "fixture.h"

#include "host/msgbox.h"
#include "host/system.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace hosttest {
namespace {

class HostSettingsTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        dir_ = ::testing::TempDir() + "hostini_" + std::to_string(getpid());
        std::filesystem::create_directories(dir_);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (had_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
        HostTest::TearDown();
    }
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
        std::filesystem::remove(dir_ + "/glimmet-host.ini");
        if (r.file) Write(r.file);
        EXPECT_EQ(QueryHostSetting(kHostControlPanel, "LogoDisplayTime", -1), r.expected)
            << (r.file ? r.file : "(none)");
    }
}

TEST_F(HostSettingsTest, DesktopBackgroundColour) {
    EXPECT_EQ(QuerySystemColour(SystemColour::DesktopBackground), 0x008080u);
    Write("[ControlPanel]\nDesktopBackground=336699\n");
    EXPECT_EQ(QuerySystemColour(SystemColour::DesktopBackground), 0x336699u);
}

TEST_F(HostTest, PrintScreenSwitchReadsBackWhatWasSet) {
    std::int32_t saved = QuerySystemValue(SystemValue::PrintScreen);
    ASSERT_TRUE(SetSystemValue(SystemValue::PrintScreen, 0));
    EXPECT_EQ(QuerySystemValue(SystemValue::PrintScreen), 0);
    SetSystemValue(SystemValue::PrintScreen, saved);
    EXPECT_EQ(QuerySystemValue(SystemValue::PrintScreen), saved);
    EXPECT_FALSE(SetSystemValue(SystemValue::ScreenWidth, 5));
    EXPECT_GT(QuerySystemValue(SystemValue::ScreenWidth), 0);
    EXPECT_GT(QuerySystemValue(SystemValue::ScreenHeight), 0);
}

TEST_F(HostTest, StringsAreCutToTheBuffer) {
    static constexpr StringEntry kEntries[] = {{600, "Glimmet"}};
    constexpr StringTable kStrings{kEntries};
    char buffer[64];
    EXPECT_EQ(LoadString(kStrings, 600, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "Glimmet");
    EXPECT_EQ(LoadString(kStrings, 600, buffer, 4), 3u);
    EXPECT_STREQ(buffer, "Gli");
    EXPECT_EQ(LoadString(kStrings, 601, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST_F(HostTest, BoxesFromAWorkerReachTheHandlerWhileTheWorkerWaits) {
    ht::QueueBoxAnswer(kAnswerCancel);
    std::uint32_t answer = 0;
    std::thread worker([&] {
        answer = MessageBox(kDesktop, kDesktop, "Saving Terminated", "Glimmet", 1,
                            kBoxCancel | kBoxIconExclamation | kBoxMoveable);
    });
    worker.join();
    EXPECT_EQ(answer, kAnswerCancel);
    ASSERT_EQ(ht::Boxes().size(), 1u);
    EXPECT_EQ(ht::Boxes()[0].text, "Saving Terminated");
}

} // namespace
} // namespace hosttest
