// The single-instance claim: one holder per X display, released by the 2
// call or by the holder's end, however it ends.
#include "hook/hook.h"
#include "host/instance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class Claim : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/glimclaimXXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        ::setenv("DISPLAY", ":77", 1);
        // Where the private directory goes: a /tmp of the test's own.
        tmp_ = dir_ + "/tmp";
        ASSERT_EQ(::mkdir(tmp_.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(tmp_.c_str(), 01777), 0);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        ASSERT_EQ(LoadHookLibrary("GLIMSNAP"), 0u);
        BindHookEntryPoints();
    }
    void TearDown() override {
        if (HOTKEYINSTALLED) HOTKEYINSTALLED(kHookRelease);
        FreeHookLibrary();
        for (int fd : held_)
            ::close(fd);
        ::unsetenv("TMPDIR");
        std::system(("rm -rf " + dir_).c_str());
    }

    // A lock file that another user made and holds, where name says.
    void PlantHeldLock(const std::string& name) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
        ASSERT_GE(fd, 0) << name;
        if (::geteuid() == 0) {
            ASSERT_EQ(::fchown(fd, kOtherUser, kOtherUser), 0);
        }
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        held_.push_back(fd);
    }
    std::string PrivateDirectory() const { return tmp_ + "/glimmet-" + std::to_string(::getuid()); }
    std::string LockName() const { return "GLIMSNAP-" + std::to_string(::getuid()) + "-_77.lock"; }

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

    static constexpr uid_t kOtherUser = 65534;
    std::string dir_, tmp_;
    int control_ = -1;
    std::vector<int> held_;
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

// The lock is named from the display's host and number as Xlib parses them,
// so one display written two ways is still one claim.
TEST_F(Claim, OneDisplayHasOneClaimHoweverItIsWritten) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } pairs[] = {
        {":61", ":61.0", true},       {":61", "unix:61", true},     {":61", ":061", true},
        {":61", "unix:0061.2", true}, {":61", "unix/:61", true},    {"Far:61", "far:61.1", true},
        {":61", ":62", false},        {":61", ":610", false},       {":61", ":6", false},
        {":61", "far:61", false},     {"far:61", "near:61", false}, {":61", ":61x", false},
    };
    for (const auto& p : pairs) {
        ::setenv("DISPLAY", p.a, 1);
        const std::string a = host::InstanceLockPath("GLIMSNAP");
        ::setenv("DISPLAY", p.b, 1);
        const std::string b = host::InstanceLockPath("GLIMSNAP");
        EXPECT_EQ(a == b, p.same) << p.a << " and " << p.b << ": " << a << ", " << b;
    }

    ::setenv("DISPLAY", ":61", 1);
    bool held = false;
    const pid_t holder = StartHolder(&held);
    ASSERT_TRUE(held);
    for (const char* other : {":061", "unix:61.0"}) {
        ::setenv("DISPLAY", other, 1);
        EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 0) << other;
    }
    ::setenv("DISPLAY", ":62", 1);
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
    EndHolder(holder, 'r');
}

// Where others can put files, they could hold or block the lock: the claim
// goes to a directory of this user alone instead, whatever they left there.
TEST_F(Claim, ARuntimeDirectoryThatIsNotOursAloneIsPassedOver) {
    const bool root = ::geteuid() == 0;
    const std::string shared = dir_ + "/shared", theirs = dir_ + "/theirs", file = dir_ + "/file";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    PlantHeldLock(shared + "/" + LockName());
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    if (root) {
        ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
        PlantHeldLock(theirs + "/" + LockName());
    }
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    const struct {
        const char* what;
        const char* runtime; // null: unset
        bool needsRoot;
    } rows[] = {
        {"unset", nullptr, false},
        {"relative", "run", false},
        {"missing", "/nonexistent/run", false},
        {"a file", file.c_str(), false},
        {"open to all, another's lock held in it", shared.c_str(), false},
        {"another user's, their lock held in it", theirs.c_str(), true},
    };
    for (const auto& row : rows) {
        if (row.needsRoot && !root) continue; // another user's files need root to make
        if (row.runtime)
            ::setenv("XDG_RUNTIME_DIR", row.runtime, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(host::InstanceLockPath("GLIMSNAP"), PrivateDirectory() + "/" + LockName())
            << row.what;
        EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1) << row.what;
        struct stat st {};
        ASSERT_EQ(::lstat(PrivateDirectory().c_str(), &st), 0) << row.what;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << row.what;
        EXPECT_EQ(st.st_uid, ::getuid()) << row.what;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << row.what;
        HOTKEYINSTALLED(kHookRelease);
    }
}

// What others could have made in the lock's place is never used, and the
// reason is told: no claim is made through it, nor is it taken for a holder.
TEST_F(Claim, ALockPlaceOthersCouldHaveMadeIsRefusedWithTheReason) {
    const bool root = ::geteuid() == 0;
    const std::string priv = PrivateDirectory(), lock = dir_ + "/" + LockName();
    const std::string elsewhere = dir_ + "/elsewhere";
    const struct {
        const char* what;
        bool inRuntime; // the lock in the runtime directory, else in the private one
        bool needsRoot;
        std::string make; // shell commands that set the place up
        std::string named;
        const char* reason;
    } rows[] = {
        {"private directory through a link", false, false,
         "mkdir -m 700 '" + elsewhere + "' && ln -s '" + elsewhere + "' '" + priv + "'", priv,
         "it is a symbolic link"},
        {"private directory that is a file", false, false, ": >'" + priv + "'", priv,
         "it is not a directory"},
        {"private directory others reach", false, false, "mkdir -m 755 '" + priv + "'", priv,
         "other users can reach it"},
        {"private directory of another user", false, true,
         "mkdir -m 700 '" + priv + "' && chown 65534 '" + priv + "'", priv,
         "it belongs to another user"},
        {"lock file through a link", true, false,
         ": >'" + elsewhere + "' && ln -s '" + elsewhere + "' '" + lock + "'", lock,
         "it is a symbolic link"},
        {"lock file that is a FIFO", true, false, "mkfifo '" + lock + "'", lock,
         "it is not a regular file"},
        {"lock file of another user", true, true, ": >'" + lock + "' && chown 65534 '" + lock + "'",
         lock, "it belongs to another user"},
    };
    for (const auto& row : rows) {
        if (row.needsRoot && !root) continue; // another user's files need root to make
        std::system(("rm -rf '" + priv + "' '" + lock + "' '" + elsewhere + "'").c_str());
        ASSERT_EQ(std::system(row.make.c_str()), 0) << row.what;
        if (row.inRuntime)
            ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 0) << row.what;
        const std::string problem = host::InstanceClaimProblem("GLIMSNAP");
        EXPECT_NE(problem.find(row.named), std::string::npos) << row.what << ": " << problem;
        EXPECT_NE(problem.find(row.reason), std::string::npos) << row.what << ": " << problem;
        struct stat st {};
        if (::stat(elsewhere.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            EXPECT_EQ(std::system(("test -z \"$(ls -A '" + elsewhere + "')\"").c_str()), 0)
                << row.what << ": nothing is made through the link";
        }
    }
    std::system(("rm -rf '" + priv + "' '" + lock + "'").c_str());
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    EXPECT_EQ(host::InstanceClaimProblem("GLIMSNAP"), "") << "a sound place has no problem";
    EXPECT_EQ(HOTKEYINSTALLED(kHookClaim), 1);
}

} // namespace
