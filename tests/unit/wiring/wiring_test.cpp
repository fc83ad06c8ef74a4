// The choice of the desktop backend from the session, and what the one-shot
// grab, which opens the desktop without windows, takes of the backends.
#include "host/wiring/backends.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The one-shot grab starts no toolkit and plays no tone: it needs neither
// their libraries nor the key watcher's.
TEST(OneShotGrab, LoadsNoLibraryItDoesNotCall) {
    FILE* p = ::popen("readelf -d " GLIM_BIN_DIR "/glimsnap", "r");
    ASSERT_NE(p, nullptr);
    std::string needed;
    char line[512];
    while (std::fgets(line, sizeof line, p))
        if (std::strstr(line, "(NEEDED)")) needed += line;
    ASSERT_EQ(::pclose(p), 0);
    EXPECT_NE(needed.find("libX11"), std::string::npos) << needed;
    for (const char* lib : {"libQt6", "libasound", "libXi."})
        EXPECT_EQ(needed.find(lib), std::string::npos) << lib << " in\n" << needed;
}

} // namespace
