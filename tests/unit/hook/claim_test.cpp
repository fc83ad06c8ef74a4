// The single-instance claim: one holder per X display, released by the 2
// call or by the holder's end, however it ends.
#include "hook/hook.h"
#include "host/instance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Claim : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/glimclaimXXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        ::setenv("DISPLAY", ":77", 1);
        ASSERT_EQ(LoadHookLibrary("GLIMSNAP"), 0u);
        BindHookEntryPoints();
    }
    void TearDown() override {
        if (HOTKEYINSTALLED) HOTKEYINSTALLED(kHookRelease);
        FreeHookLibrary();
        std::system(("rm -rf " + dir_).c_str());
    }

    // A second process that claims, reports whether it got the claim, then
    // waits for a byte and ends as told: 'r' gives the claim back and exits,
    // 'k' is killed while holding it.
    pid_t StartHolder(bool* claimed) {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            char got = HOTKEYINSTALLED(kHookClaim) ? '1' : '0';
            (void)!::write(up[1], &got, 1);
            char how = 0;
            (void)!::read(down[0], &how, 1);
            if (how == 'k') ::kill(::getpid(), SIGKILL);
            HOTKEYINSTALLED(kHookRelease);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        char got = 0;
        EXPECT_EQ(::read(up[0], &got, 1), 1);
        ::close(up[0]);
        *claimed = got == '1';
        control_ = down[1];
        return pid;
    }
    int EndHolder(pid_t pid, char how) {
        (void)!::write(control_, &how, 1);
        ::close(control_);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    std::string dir_;
    int control_ = -1;
};

TEST_F(Claim, SecondProcessIsRefusedUntilTheFirstGivesItBack) {
    bool held = false;
    const pid_t holder = StartHolder(&held);
    ASSERT_TRUE(held);
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 0);
    const int status = EndHolder(holder, 'r');
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
}

TEST_F(Claim, HolderThatCrashesReleasesIt) {
    bool held = false;
    const pid_t holder = StartHolder(&held);
    ASSERT_TRUE(held);
    ASSERT_EQ(HOTKEYINSTALLED(kHookClaim), 0);
    const int status = EndHolder(holder, 'k');
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
}

// Another program asks for the same lock with flock(1), which uses the same
// kernel lock: refused while we hold the claim, granted once we give it back.
TEST_F(Claim, GivingItBackLetsAnotherProcessClaim) {
    const std::string probe = "flock -n '" + host::InstanceLockPath("GLIMSNAP") + "' true";
    ASSERT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1) << "a second claim by the holder itself succeeds";
    EXPECT_NE(std::system(probe.c_str()), 0);
    EXPECT_EQ(HOTKEYINSTALLED(kHookRelease), 1);
    EXPECT_EQ(std::system(probe.c_str()), 0);
}

TEST_F(Claim, EachDisplayHasItsOwnClaim) {
    bool held = false;
    const pid_t holder = StartHolder(&held); // on :77
    ASSERT_TRUE(held);
    ::setenv("DISPLAY", ":78.0", 1);
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
    HOTKEYINSTALLED(kHookRelease);
    ::setenv("DISPLAY", ":77.1", 1); // another screen of the same display
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 0);
    EndHolder(holder, 'r');
}

} // namespace
