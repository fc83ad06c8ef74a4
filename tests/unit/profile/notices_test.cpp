// Notices told once on each desktop, remembered in the host's state file.
#include "host/notices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class Notices : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/glimnoticeXXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        root = dir;
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string root;
};

TEST_F(Notices, EachDesktopIsToldOnce) {
    EXPECT_EQ(host::StateFilePath(), root + "/home/.local/state/glimmet-host.ini");
    EXPECT_TRUE(host::FirstNotice("PrintScreenTaken", "XFCE"));
    EXPECT_FALSE(host::FirstNotice("PrintScreenTaken", "XFCE")) << "told there already";
    EXPECT_TRUE(host::FirstNotice("PrintScreenTaken", "Openbox")) << "another desktop";
    EXPECT_TRUE(host::FirstNotice("Other", "XFCE")) << "another notice";
    EXPECT_FALSE(host::FirstNotice("PrintScreenTaken", "Openbox"));
    // Names the file cannot hold as keys are kept all the same.
    EXPECT_TRUE(host::FirstNotice("PrintScreenTaken", "a=b]c"));
    EXPECT_FALSE(host::FirstNotice("PrintScreenTaken", "a=b]c"));
    const std::string text = Read(host::StateFilePath());
    EXPECT_NE(text.find("[PrintScreenTaken]\nXFCE=1\nOpenbox=1\n"), std::string::npos) << text;
}

TEST_F(Notices, StateHomeIsTakenWhenAbsolute) {
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    EXPECT_EQ(host::StateFilePath(), root + "/state/glimmet-host.ini");
    EXPECT_TRUE(host::FirstNotice("PrintScreenTaken", "XFCE"));
    EXPECT_FALSE(host::FirstNotice("PrintScreenTaken", "XFCE"));
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    EXPECT_EQ(host::StateFilePath(), root + "/home/.local/state/glimmet-host.ini");
}

// A state that cannot be kept tells the notice at each start rather than never.
TEST_F(Notices, AStateThatCannotBeWrittenTellsEachTime) {
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ASSERT_EQ(::mkdir((root + "/state").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((root + "/state/glimmet-host.ini").c_str(), 0700), 0);
    EXPECT_TRUE(host::FirstNotice("PrintScreenTaken", "XFCE"));
    EXPECT_TRUE(host::FirstNotice("PrintScreenTaken", "XFCE"));
}

} // namespace
