// The start-up sequence: its failures with their boxes and exit status, and a
// full start and shutdown. The claim lives on an X server of the suite's own.
#include "shell_fixture.h"

#include "hook/hook.h"
#include "host/instance.h"
#include "host/module.h"
#include "host/request_channel.h"
#include "shell/startup.h"
#include "unit/x11/virtual_display.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Startup : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server = std::make_unique<x11test::VirtualDisplay>(24); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_FALSE(server->Name().empty()) << "no Xvfb";
        config = MakeConfigDir();
        runtime = config + "/run";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("DISPLAY", server->Name().c_str(), 1);
        host::testing::StartOffscreen();
        host::testing::ClearBoxes();
        edition = kGlimsnapEdition;
        hwndMain = host::kNoWindow;
    }
    void TearDown() override {
        if (holder > 0) {
            ::kill(holder, SIGKILL);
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
    // Somebody holds the program's claim on the display.
    static bool Held() {
        std::string place;
        const host::ChannelLookup found = host::FindInstanceChannel("GLIMSNAP", &place);
        return found == host::ChannelLookup::Found || found == host::ChannelLookup::NotPublished;
    }
    // Closes the started program's window and takes it down.
    static void CloseAndShutDown() {
        host::PostMessage(hwndMain, host::Msg::Close, 0, 0);
        RunMessageLoop();
        EXPECT_EQ(ShutDown(), 0);
    }

    static inline std::unique_ptr<x11test::VirtualDisplay> server;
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
        // The edition's words; a load failure adds why on a second line.
        EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')), c.text);
        if (c.text.rfind("Error", 0) == 0) {
            EXPECT_NE(boxes[0].text.find("\nNOSUCHHOOKLIB.so is neither beside the program ("),
                      std::string::npos)
                << boxes[0].text;
        }
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].style, c.style);
        EXPECT_EQ(boxes[0].id, 0);
        EXPECT_EQ(boxes[0].owner, host::kDesktop);
        EXPECT_EQ(hmodHook, host::kNoModule) << "the library is freed again";
        EXPECT_FALSE(Held()) << "no claim is left behind";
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

// The first copy runs in another environment (no runtime directory, another
// temporary directory): the display alone decides.
TEST_F(Startup, SecondCopyIsRefusedWithoutTouchingTheFirst) {
    int up[2];
    ASSERT_EQ(::pipe(up), 0);
    holder = ::fork();
    if (holder == 0) {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", "/nonexistent", 1);
        const char got = host::ClaimInstance("GLIMSNAP") ? '1' : '0';
        (void)!::write(up[1], &got, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(up[1]);
    char got = 0;
    ASSERT_EQ(::read(up[0], &got, 1), 1);
    ::close(up[0]);
    ASSERT_EQ(got, '1');
    EXPECT_EQ(Start("GLIMSNAP"), 1);
    auto& boxes = host::testing::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You can load the Glimmet only once!");
    EXPECT_EQ(boxes[0].style, host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
    EXPECT_EQ(hwndMain, host::kNoWindow);
    EXPECT_TRUE(Held()) << "the first copy still holds its claim";
}

// A claim that cannot be made at all is no second copy: the box says what
// stands in the way.
TEST_F(Startup, AnUnreachableDisplayIsToldInsteadOfASecondCopy) {
    const std::string display = ":" + std::to_string(std::stoi(server->Number()) + 3000);
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(Start("GLIMSNAP"), 1);
    auto& boxes = host::testing::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Glimmet cannot start: the X display \"" + display + "\" cannot be opened");
    EXPECT_EQ(boxes[0].title, "Glimmet");
    EXPECT_EQ(boxes[0].style, host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
    EXPECT_EQ(hwndMain, host::kNoWindow);
    EXPECT_EQ(hmodHook, host::kNoModule);
}

// What others made in the temporary directory, or a runtime directory that
// cannot be written, never stops the start; and the running copy still takes
// the requests of "glimsnap --grab", answering each truthfully.
TEST_F(Startup, OtherUsersFilesNeverStopTheStart) {
    const bool root = ::geteuid() == 0;
    const std::string tmp = config + "/tmp";
    const std::string theirs = tmp + "/glimmet-" + std::to_string(::getuid());
    ASSERT_EQ(std::system(("mkdir -p -m 1777 '" + tmp + "' && mkdir -m 700 '" + theirs + "'").c_str()),
              0);
    if (root) {
        ASSERT_EQ(std::system(("chown 65534 '" + theirs + "'").c_str()), 0);
        if (std::system(("mount -t tmpfs -o ro,mode=0700 tmpfs '" + runtime + "'").c_str()) == 0)
            mounted = runtime;
    } else {
        ASSERT_EQ(::chmod(runtime.c_str(), 0500), 0);
        ASSERT_EQ(::chmod(theirs.c_str(), 0755), 0); // others could reach it: not to be used
    }
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ASSERT_EQ(Start("GLIMSNAP"), 0);
    for (const host::BoxRequest& box : host::testing::Boxes())
        EXPECT_EQ(box.title, "Help Creation Error") << box.text;
    ASSERT_NE(hwndMain, host::kNoWindow);

    // No screen to read in this test: the request comes back refused, with why.
    host::testing::ClearBoxes();
    auto asked = std::async(std::launch::async, [] {
        std::string problem;
        const host::RequestResult result =
            host::SendRequest("GLIMSNAP", {}, {}, &problem);
        return std::make_pair(result, problem);
    });
    ASSERT_TRUE(host::testing::PumpUntil(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000));
    const auto [result, problem] = asked.get();
    EXPECT_EQ(result, host::RequestResult::Refused);
    EXPECT_EQ(problem, "the screen could not be read; nothing was grabbed");
    ASSERT_EQ(host::testing::Boxes().size(), 1u);
    EXPECT_EQ(host::testing::Boxes()[0].title, "Glimmet Grab ERROR");
    CloseAndShutDown();
    Unmount();
    ::chmod(runtime.c_str(), 0700);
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
    EXPECT_TRUE(Held()) << "the claim is held";

    host::testing::UserOpenPulldown(hwndMain, 900);
    EXPECT_FALSE(host::IsMenuItemEnabled(host::ActionBar(hwndMain), 901));

    // Print Screen reaches the window through the installed hook.
    host::InputEvent press;
    press.kind = host::InputKind::KeyDown;
    press.key = host::kVkPrintScreen;
    // No output at all, so that the request shows itself as the no-output
    // warning (the build tree's host file beside the tests turns some on).
    CaptureSettings.bSaveBMP = 0;
    CaptureSettings.bSavePNG = 0;
    CaptureSettings.bSaveClip = 0;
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
    EXPECT_FALSE(Held()) << "the claim is given back";
}

} // namespace
