// The start-up sequence: its failures with their boxes and exit status, and a
// full start and shutdown.
#include "shell_fixture.h"

#include "hook/hook.h"
#include "host/instance.h"
#include "host/module.h"
#include "shell/startup.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        config = MakeConfigDir();
        runtime = config + "/run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("DISPLAY", ":91", 1);
        host::testing::StartOffscreen();
        host::testing::ClearBoxes();
        edition = kGlimsnapEdition;
        hwndMain = host::kNoWindow;
    }
    void TearDown() override {
        if (holder > 0) {
            // The whole group: flock's own child holds the lock and the test's output pipe.
            ::kill(-holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        SelectEdition(kGlimsnapEdition);
        Unmount();
        ::unsetenv("TMPDIR");
        std::system(("rm -rf '" + config + "'").c_str());
    }
    void Unmount() {
        if (!mounted.empty()) std::system(("umount '" + mounted + "'").c_str());
        mounted.clear();
    }

    int Start(const char* moduleName) {
        edition.moduleName = moduleName;
        SelectEdition(edition);
        char program[] = "glimsnap";
        char nologo[] = "/NOLOGO";
        char* argv[] = {program, nologo, nullptr};
        return StartProgram(2, argv);
    }
    std::string Probe() { return "flock -n '" + host::InstanceLockPath("GLIMSNAP") + "' true"; }

    std::string config, runtime, mounted;
    Edition edition{};
    pid_t holder = -1;
};

// The load-failure box names the file that was looked for, in either edition's
// form of the error code; the version box the file that was loaded.
TEST_F(Startup, LibraryFailuresAreBoxedAndEndWithStatusOne) {
    const struct {
        const Edition* edition;
        const char* module;
        std::string text;
        const char* title;
        std::uint32_t style;
    } cases[] = {
        {&kGlimsnapEdition, "NOSUCHHOOKLIB", "Error 2 occured while loading NOSUCHHOOKLIB.so!",
         "Glimmet", host::kBoxOk | host::kBoxIconExclamation},
        {&kGlimmetEdition, "NOSUCHHOOKLIB", "Error 2 occured while loading NOSUCHHOOKLIB.so!",
         "GLIMMET", host::kBoxOk | host::kBoxIconExclamation},
        {&kGlimsnapEdition, "GLIMV210",
         "The GLIMSNAP.EXE version 209 requires at least the " + host::ExecutableDirectory() +
             "/GLIMV210.so version 209. This does not match the loaded DLL version 210.",
         "Glimmet", host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable},
    };
    for (const auto& c : cases) {
        host::testing::ClearBoxes();
        edition = *c.edition;
        EXPECT_EQ(Start(c.module), 1) << c.module;
        auto& boxes = host::testing::Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.module;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].style, c.style);
        EXPECT_EQ(boxes[0].id, 0);
        EXPECT_EQ(boxes[0].owner, host::kDesktop);
        EXPECT_EQ(hmodHook, host::kNoModule) << "the library is freed again";
        EXPECT_EQ(std::system(Probe().c_str()), 0) << "no claim is left behind";
    }
}

// Error codes that show differently in the two editions' forms.
TEST_F(Startup, LoadFailureBoxShowsTheCodeInTheEditionsForm) {
    const struct {
        const Edition* edition;
        unsigned code;
        const char* text;
    } cases[] = {
        {&kGlimsnapEdition, 126, "Error 126 occured while loading GLIMSNAP.so!"},
        {&kGlimmetEdition, 126, "Error 7e occured while loading GLIMSNAP.so!"},
    };
    for (const auto& c : cases) {
        char text[192];
        std::snprintf(text, sizeof text, c.edition->hookLoadError, c.code,
                      host::ModuleFileName("GLIMSNAP").c_str());
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(Startup, SecondCopyIsRefusedWithoutTouchingTheFirst) {
    const std::string lock = host::InstanceLockPath("GLIMSNAP");
    holder = ::fork();
    if (holder == 0) {
        ::setpgid(0, 0);
        ::execlp("flock", "flock", lock.c_str(), "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(holder, holder); // also here, so the group exists whichever side runs first
    ASSERT_TRUE(host::testing::PumpUntil([&] { return std::system(Probe().c_str()) != 0; }));
    EXPECT_EQ(Start("GLIMSNAP"), 1);
    auto& boxes = host::testing::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You can load the Glimmet only once!");
    EXPECT_EQ(boxes[0].style, host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
    EXPECT_EQ(hwndMain, host::kNoWindow);
    EXPECT_NE(std::system(Probe().c_str()), 0) << "the first copy still holds its claim";
}

// A claim that cannot be made at all is no second copy: the box names the
// place and what is wrong with it.
TEST_F(Startup, AnUnusableLockPlaceIsToldInsteadOfASecondCopy) {
    const bool root = ::geteuid() == 0;
    const std::string priv = config + "/tmp/glimmet-" + std::to_string(::getuid());
    const struct {
        const char* what;
        bool inRuntime; // else in the private directory
        std::string named;
        std::string reason;
    } rows[] = {
        {"read-only runtime directory", true, runtime, std::strerror(root ? EROFS : EACCES)},
        {"private directory of another user", false, priv, "it belongs to another user"},
    };
    for (const auto& row : rows) {
        if (row.inRuntime) {
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // Permissions do not stop root; a read-only file system does.
            if (root) {
                if (std::system(("mount -t tmpfs -o ro,mode=0700 tmpfs '" + runtime + "'").c_str()))
                    continue; // no mounts here: nothing to try
                mounted = runtime;
            } else {
                ASSERT_EQ(::chmod(runtime.c_str(), 0500), 0);
            }
        } else {
            if (!root) continue; // another user's directory needs root to make
            ::unsetenv("XDG_RUNTIME_DIR");
            ::setenv("TMPDIR", (config + "/tmp").c_str(), 1);
            ASSERT_EQ(std::system(
                          ("mkdir -p -m 700 '" + priv + "' && chown 65534 '" + priv + "'").c_str()),
                      0);
        }
        host::testing::ClearBoxes();
        EXPECT_EQ(Start("GLIMSNAP"), 1) << row.what;
        auto& boxes = host::testing::Boxes();
        ASSERT_EQ(boxes.size(), 1u) << row.what;
        EXPECT_TRUE(boxes[0].text.starts_with("Glimmet cannot start: ")) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(row.named), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(row.reason), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].title, "Glimmet");
        EXPECT_EQ(boxes[0].style,
                  host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
        EXPECT_EQ(hwndMain, host::kNoWindow);
        EXPECT_EQ(hmodHook, host::kNoModule);
        Unmount();
        ::chmod(runtime.c_str(), 0700);
    }
}

TEST_F(Startup, FullStartRunsUntilCloseAndGivesEverythingBack) {
    ASSERT_EQ(Start("GLIMSNAP"), 0);
    // No help library beside the test program: help is reported absent.
    auto& boxes = host::testing::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Help Creation Error");
    EXPECT_TRUE(boxes[0].text == "Help Terminated Due to Error" ||
                boxes[0].text == "Help Not Available")
        << boxes[0].text;
    EXPECT_EQ(hwndHelp, host::kNoHelp);
    ASSERT_NE(hwndMain, host::kNoWindow);
    EXPECT_TRUE(host::IsWindowVisible(hwndMain));
    EXPECT_TRUE(host::IsWindowEnabled(host::WindowFromId(hwndMain, 260)));
    EXPECT_NE(std::system(Probe().c_str()), 0) << "the claim is held";

    host::testing::UserOpenPulldown(hwndMain, 900);
    EXPECT_FALSE(host::IsMenuItemEnabled(host::ActionBar(hwndMain), 901));

    // Print Screen reaches the window through the installed hook.
    host::InputEvent press;
    press.kind = host::InputKind::KeyDown;
    press.key = host::kVkPrintScreen;
    CaptureSettings.bSaveBMP = 0; // so the request shows itself as the no-output warning
    host::DeliverInputEvent(press, [](host::Hwnd w, std::uint32_t m, host::MsgParam a,
                                      host::MsgParam b) { return host::PostMessage(w, m, a, b); });
    host::testing::Pump();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Glimmet Warning");

    host::PostMessage(hwndMain, host::Msg::Close, 0, 0);
    RunMessageLoop();
    EXPECT_EQ(ShutDown(), 0);
    EXPECT_EQ(hwndMain, host::kNoWindow);
    EXPECT_EQ(hmodHook, host::kNoModule);
    static int posted = 0;
    host::DeliverInputEvent(press, [](host::Hwnd, std::uint32_t, host::MsgParam, host::MsgParam) {
        ++posted;
        return true;
    });
    EXPECT_EQ(posted, 0) << "the hook is released";
    EXPECT_EQ(std::system(Probe().c_str()), 0) << "the claim is given back";
}

} // namespace
