// The single-instance claim: one holder per screen of an X display, whatever
// the environment of each process, released by the 2 call or by the
// holder's end, however it ends; another user's files never stand in its way.
#include "display_fixture.h"

#include "hook/hook.h"
#include "host/instance.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr char kSelection[] = "GLIMSNAP_S0";

class Claim : public OnDisplay {
  protected:
    void SetUp() override {
        OnDisplay::SetUp();
        ASSERT_EQ(LoadHookLibrary("GLIMSNAP"), 0u);
        BindHookEntryPoints();
    }
    void TearDown() override {
        if (HOTKEYINSTALLED) HOTKEYINSTALLED(kHookRelease);
        FreeHookLibrary();
        ::setenv("DISPLAY", server->Name().c_str(), 1);
        OnDisplay::TearDown();
    }

    // A second process that claims under the environment it is given,
    // reports whether it got the claim, then waits for a byte and ends as
    // told: 'r' gives the claim back and exits, 'k' is killed holding it.
    pid_t StartHolder(bool* claimed, const char* runtime = nullptr) {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime, 1);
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

// Any client of the server sees who holds it: the selection of the program's
// name and the screen, owned while the claim is held and by nobody after.
TEST_F(Claim, TheClaimIsASelectionOnTheServer) {
    EXPECT_EQ(Owner(kSelection), 0u);
    ASSERT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
    EXPECT_NE(Owner(kSelection), 0u);
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1) << "a second claim by the holder itself succeeds";
    EXPECT_EQ(Owner("GLIMMET_S0"), 0u) << "the other edition's claim is its own";
    EXPECT_TRUE(host::ClaimInstance("GLIMMET"));
    host::ReleaseInstance("GLIMMET");
    EXPECT_EQ(HOTKEYINSTALLED(kHookRelease), 1);
    EXPECT_EQ(Owner(kSelection), 0u);
}

// Only the display decides: a runtime directory of another name, none at
// all, another temporary directory, the display written another way.
TEST_F(Claim, OneDisplayHasOneClaimWhateverTheEnvironment) {
    bool held = false;
    const pid_t holder = StartHolder(&held, runtime_.c_str());
    ASSERT_TRUE(held);
    const std::string other = dir_ + "/other";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    const struct {
        const char* what;
        const char* runtime; // null: unset
        std::string tmp;
        std::string display;
    } ways[] = {
        {"another runtime directory", other.c_str(), tmp_, server->Name()},
        {"no runtime directory", nullptr, tmp_, server->Name()},
        {"no runtime directory, another TMPDIR", nullptr, other, server->Name()},
        {"the display with its screen", runtime_.c_str(), tmp_, server->Name() + ".0"},
        {"the display through its socket", runtime_.c_str(), tmp_, "unix" + server->Name()},
    };
    for (const auto& way : ways) {
        if (way.runtime)
            ::setenv("XDG_RUNTIME_DIR", way.runtime, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", way.tmp.c_str(), 1);
        ::setenv("DISPLAY", way.display.c_str(), 1);
        EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 0) << way.what;
        EXPECT_EQ(host::InstanceClaimProblem("GLIMSNAP"), "") << way.what;
    }
    // Another display is another claim.
    x11test::VirtualDisplay second(24);
    ASSERT_FALSE(second.Name().empty());
    ::setenv("DISPLAY", second.Name().c_str(), 1);
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
    HOTKEYINSTALLED(kHookRelease);
    EndHolder(holder, 'r');
}

// Files others made where this user's files used to go, even held locks,
// are no claim of anybody's.
TEST_F(Claim, AnotherUsersFilesInTheTemporaryDirectoryNeverStandInTheWay) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's files need root to make";
    const std::string theirs = tmp_ + "/glimmet-" + std::to_string(::getuid());
    ASSERT_EQ(
        std::system(("mkdir -m 700 '" + theirs + "' && chown 65534 '" + theirs + "'").c_str()), 0);
    const int lock =
        ::open((theirs + "/GLIMSNAP.lock").c_str(), O_CREAT | O_RDONLY | O_CLOEXEC, 0444);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
    EXPECT_NE(Owner(kSelection), 0u);
    ::close(lock);
}

TEST_F(Claim, AnUnreachableDisplayIsToldInsteadOfASecondCopy) {
    ::setenv("DISPLAY", (":" + std::to_string(std::stoi(server->Number()) + 3000)).c_str(), 1);
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 0);
    const std::string problem = host::InstanceClaimProblem("GLIMSNAP");
    EXPECT_NE(problem.find("cannot be opened"), std::string::npos) << problem;
}

} // namespace
