// The choice of the desktop backend from the session, and what the one-shot
// grab, which opens the desktop without windows, takes of the backends.
#include "host/wiring/backends.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using host::wiring::ChooseDesktop;
using host::wiring::DesktopKind;

// Sets (or, for null, removes) a variable for one case and puts it back after.
class Variable {
  public:
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Variable() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(ChooseDesktop, FromTheSessionAndThePlatformAskedFor) {
    const struct {
        const char* platform; // QT_QPA_PLATFORM
        const char* display;  // DISPLAY
        const char* wayland;  // WAYLAND_DISPLAY
        bool windows;
        DesktopKind kind;
        const char* told; // the platform the window system is told; null: none
    } cases[] = {
        {nullptr, ":5", nullptr, true, DesktopKind::X11, "xcb"},
        // No session at all: X11 is tried, and its opening says why it fails.
        {nullptr, nullptr, nullptr, true, DesktopKind::X11, "xcb"},
        {"", ":5", nullptr, true, DesktopKind::X11, "xcb"},
        // Asked for already: not told again.
        {"xcb", ":5", nullptr, true, DesktopKind::X11, nullptr},
        // A platform no desktop backend serves: windows only.
        {"offscreen", ":5", nullptr, true, DesktopKind::None, nullptr},
        // Without windows the window system's platform does not count.
        {"offscreen", ":5", nullptr, false, DesktopKind::X11, nullptr},
        {nullptr, ":5", nullptr, false, DesktopKind::X11, nullptr},
        // A Wayland session with its X server: the compositor serves, not
        // the X server that sees only its own clients.
        {nullptr, ":5", "wayland-1", true, DesktopKind::Wayland, "wayland"},
        {nullptr, nullptr, "/run/user/7/wayland-0", true, DesktopKind::Wayland, "wayland"},
        {nullptr, ":5", "wayland-1", false, DesktopKind::Wayland, nullptr},
        {"", ":5", "", true, DesktopKind::X11, "xcb"},
        {"wayland", ":5", "wayland-1", true, DesktopKind::Wayland, nullptr},
        // The windows asked for on the X server: the desktop follows them.
        {"xcb", ":5", "wayland-1", true, DesktopKind::X11, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "(unset)") + " " +
                     (c.display ? c.display : "(unset)") + " " +
                     (c.wayland ? c.wayland : "(unset)") + (c.windows ? " windows" : ""));
        Variable platform("QT_QPA_PLATFORM", c.platform);
        Variable display("DISPLAY", c.display);
        Variable wayland("WAYLAND_DISPLAY", c.wayland);
        const host::wiring::DesktopChoice d = ChooseDesktop(c.windows);
        EXPECT_EQ(d.kind, c.kind);
        if (c.told)
            EXPECT_STREQ(d.windowPlatform, c.told);
        else
            EXPECT_EQ(d.windowPlatform, nullptr);
    }
}

TEST(OpenDesktop, WithoutADisplaySaysWhichOne) {
    Variable display("DISPLAY", ":65001");
    std::string why;
    EXPECT_FALSE(host::wiring::OpenDesktop({DesktopKind::X11, "xcb"},
                                           host::wiring::ScreenCopies::One, &why));
    EXPECT_EQ(why, "cannot open the X display \":65001\"");
}

TEST(OpenDesktop, WithoutAWaylandDisplaySaysWhichOne) {
    Variable wayland("WAYLAND_DISPLAY", "/nonexistent/wayland-9");
    std::string why;
    EXPECT_FALSE(host::wiring::OpenDesktop({DesktopKind::Wayland, "wayland"},
                                           host::wiring::ScreenCopies::One, &why));
    EXPECT_EQ(why, "cannot open the Wayland display \"/nonexistent/wayland-9\"");
}

// What a command prints, one line each; fails the test where it fails.
std::vector<std::string> Lines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    EXPECT_EQ(::pclose(p), 0) << command;
    return lines;
}

// The one-shot grab starts no toolkit and plays no tone: it needs neither
// their libraries nor the key watcher's. The Wayland backend's libraries come
// with its module, loaded in a Wayland session alone. It speaks X through
// Xlib, loaded or carried within it.
TEST(OneShotGrab, LoadsNoLibraryItDoesNotCall) {
    std::string needed;
    for (const std::string& line : Lines("readelf -d " GLIM_BIN_DIR "/glimsnap"))
        if (line.find("(NEEDED)") != std::string::npos) needed += line + "\n";
    bool carried = false;
    for (const std::string& line : Lines("nm " GLIM_BIN_DIR "/glimsnap"))
        carried = carried || line.ends_with(" T XOpenDisplay");
    EXPECT_TRUE(carried || needed.find("libX11") != std::string::npos) << needed;
    for (const char* lib : {"libQt6", "libasound", "libXi.", "libwayland", "libxkbcommon",
                            "libdbus", "libpng"})
        EXPECT_EQ(needed.find(lib), std::string::npos) << lib << " in\n" << needed;
}

// The module binds its host calls to the program's: every one it leaves open
// must be one the program exports, or it would not load (and a Wayland
// session's one-shot grab would fail) however well the rest builds.
TEST(OneShotGrab, ItsWaylandModuleFindsEveryHostCallInTheProgram) {
    const std::string module = GLIM_BIN_DIR "/glimsnap-wayland.so";
    const auto symbols = [](const std::string& file, const char* which) {
        std::set<std::string> names;
        for (const std::string& line : Lines("nm -D " + std::string(which) + " " + file)) {
            const std::size_t space = line.rfind(' ');
            names.insert(space == std::string::npos ? line : line.substr(space + 1));
        }
        return names;
    };
    const std::set<std::string> exported =
        symbols(GLIM_BIN_DIR "/glimsnap", "--defined-only");
    const std::set<std::string> open = symbols(module, "--undefined-only");
    const std::set<std::string> entries = symbols(module, "--defined-only");
    EXPECT_TRUE(entries.count("GlimsnapWaylandDesktop")) << "no entry in " << module;
    int hostCalls = 0;
    for (const std::string& name : open) {
        if (!name.starts_with("_ZN4host")) continue;
        ++hostCalls;
        EXPECT_TRUE(exported.count(name)) << name << " is not exported by glimsnap";
    }
    // It does call the host: the screen buffer and the pointer switch.
    EXPECT_GT(hostCalls, 0);
    for (const std::string& name : entries)
        EXPECT_FALSE(name.starts_with("_ZN4host")) << module << " defines " << name;
}

} // namespace
