// The X11 desktop services against a real X server: the screen copy checked
// pel for pel against xwd's dump of the same screen, the pointer, the window
// the user works in, and keys watched on the whole display.
#include "host/bitmap.h"
#include "host/desktop.h"
#include "host/window.h"
#include "host/x11/desktop_x11.h"
#include "host/x11/print_screen_advice.h"
#include "virtual_display.h"
#include "xwd.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include "root_pattern.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using x11test::VirtualDisplay;

constexpr int kWidth = 64, kHeight = 48;

// Sets DISPLAY (and the copy path) for one case and undoes it after.
struct Env {
    Env(const std::string& display, bool noShm) {
        ::setenv("DISPLAY", display.c_str(), 1);
        if (noShm)
            ::setenv("GLIM_NO_SHM", "1", 1);
        else
            ::unsetenv("GLIM_NO_SHM");
    }
    ~Env() {
        ::unsetenv("GLIM_NO_SHM");
        ::unsetenv("GLIM_NO_XINPUT2");
    }
};

// The capture of the whole screen at `bitCount`, as bottom-up padded lines.
std::vector<std::uint8_t> Capture(int bitCount, const std::vector<std::uint32_t>& colours) {
    std::vector<std::uint8_t> lines;
    const host::Hdc dc = host::OpenMemoryDc();
    const host::Hps ps = host::CreateMemoryPs(dc, kWidth, kHeight);
    host::BitmapHeader h;
    h.width = kWidth;
    h.height = kHeight;
    h.bitCount = std::uint16_t(bitCount);
    const host::Hbm bm = host::CreateBitmap(ps, h);
    host::SelectBitmap(ps, bm);
    if (!colours.empty())
        host::LoadColourTable(ps, 0, std::int32_t(colours.size()), colours.data());
    if (host::CopyScreenToBitmap(ps)) {
        lines.resize(host::ScanLineBytes(bitCount, kWidth) * kHeight);
        host::BitmapInfo info;
        info.header.bitCount = std::uint16_t(bitCount);
        if (host::QueryScanLines(ps, 0, kHeight, lines.data(), info) != kHeight) lines.clear();
    }
    host::SelectBitmap(ps, host::kNoBitmap);
    host::DeleteBitmap(bm);
    host::DestroyPs(ps);
    host::CloseDc(dc);
    return lines;
}

// Also as a one-shot process copies it: in strips of shared memory.
TEST(ScreenCopy, EqualsXwdAtEveryDepthWithAndWithoutSharedMemory) {
    const struct {
        int depth;
        int bitCount; // of the capture
    } cases[] = {{24, 24}, {16, 24}, {8, 8}, {8, 24}};
    for (const auto& c : cases) {
        VirtualDisplay xvfb(c.depth);
        ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb at depth " << c.depth;
        using host::x11::ScreenCopies;
        const std::pair<ScreenCopies, bool> ways[] = {{ScreenCopies::Many, false},
                                                      {ScreenCopies::Many, true},
                                                      {ScreenCopies::One, false},
                                                      {ScreenCopies::One, true}};
        for (const auto& [copies, noShm] : ways) {
            const bool once = copies == ScreenCopies::One;
            SCOPED_TRACE("depth " + std::to_string(c.depth) + " into " +
                         std::to_string(c.bitCount) + (noShm ? " by XGetImage" : " by MIT-SHM") +
                         (once ? ", copied once" : ""));
            Env env(xvfb.Name(), noShm);
            Display* d = XOpenDisplay(nullptr);
            ASSERT_NE(d, nullptr);
            x11test::PaintRoot(d, c.depth, kWidth, kHeight);
            const x11test::XwdDump xwd = x11test::ReadXwd(xvfb.Name());
            ASSERT_TRUE(xwd.Ok());
            ASSERT_EQ(xwd.width, std::uint32_t(kWidth));

            host::SetDesktopServices(host::x11::OpenDesktopServices(copies));
            std::int32_t cx = 0, cy = 0;
            ASSERT_TRUE(host::QueryScreenSize(&cx, &cy));
            EXPECT_EQ(cx, kWidth);
            EXPECT_EQ(cy, kHeight);
            const std::vector<std::uint8_t> lines =
                Capture(c.bitCount, c.depth == 8 ? xwd.colours : std::vector<std::uint32_t>{});
            host::SetDesktopServices(nullptr);
            ASSERT_FALSE(lines.empty());

            const std::size_t lineBytes = host::ScanLineBytes(c.bitCount, kWidth);
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y) {
                const std::uint8_t* line = lines.data() + std::size_t(kHeight - 1 - y) * lineBytes;
                for (int x = 0; x < kWidth; ++x) {
                    const std::uint32_t pel = xwd.Pel(std::uint32_t(x), std::uint32_t(y));
                    std::uint32_t want = 0, got = 0;
                    if (c.bitCount == 8) {
                        want = pel;
                        got = line[x];
                    } else {
                        want = c.depth == 8 ? xwd.colours[pel]
                                            : x11test::TrueColour(pel, xwd.redMask, xwd.greenMask,
                                                                  xwd.blueMask);
                        const std::uint8_t* p = line + 3 * x;
                        got = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
                    }
                    if (got != want && wrong++ < 3)
                        ADD_FAILURE() << "pel (" << x << ", " << y << " from the top): " << std::hex
                                      << got << " not " << want;
                }
            }
            EXPECT_EQ(wrong, 0);
            XCloseDisplay(d);
        }
    }
}

// A screen held still for a copy in bands lets go after a bound of its own:
// a save that stalls between two bands must not freeze every other client
// of the display with it.
TEST(ScreenCopy, AHeldScreenLetsOtherClientsGoInTheEnd) {
    VirtualDisplay xvfb(24);
    Env env(xvfb.Name(), false);
    host::SetDesktopServices(host::x11::OpenDesktopServices(host::x11::ScreenCopies::One));
    const host::Hdc dc = host::OpenMemoryDc();
    const host::Hps ps = host::CreateMemoryPs(dc, kWidth, kHeight);
    host::BitmapHeader h;
    h.width = kWidth;
    h.height = kHeight;
    h.bitCount = 24;
    const host::Hbm bm = host::CreateBitmap(ps, h);
    host::SelectBitmap(ps, bm);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(host::HoldScreen(ps, true));

    std::atomic<bool> answered{false};
    std::thread client([&] {
        XSync(other, False); // a round trip: the server answers once it lets go
        answered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(answered.load()) << "the screen was not held";
    for (int i = 0; i < 200 && !answered.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(answered.load()) << "the held screen never let the other client go";
    host::HoldScreen(ps, false); // lets it go, where the bound did not
    client.join();
    XCloseDisplay(other);

    host::SelectBitmap(ps, host::kNoBitmap);
    host::DeleteBitmap(bm);
    host::DestroyPs(ps);
    host::CloseDc(dc);
    host::SetDesktopServices(nullptr);
}

TEST(ScreenCopy, NothingWithoutADisplay) {
    ::setenv("DISPLAY", ":9999", 1);
    EXPECT_EQ(host::x11::OpenDesktopServices(), nullptr);
    host::SetDesktopServices(nullptr);
    std::int32_t cx = 7, cy = 7;
    EXPECT_FALSE(host::QueryScreenSize(&cx, &cy));
    EXPECT_EQ(host::OpenScreenBuffer(), nullptr);
}

// The pointer in the program's coordinates (lower-left origin), and its image
// turned bottom-up with the hot spot on the same pel.
TEST(Pointer, PositionAndImageWithHotSpot) {
    VirtualDisplay xvfb(24);
    ASSERT_FALSE(xvfb.Name().empty());
    Env env(xvfb.Name(), false);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    XDefineCursor(d, root, XCreateFontCursor(d, XC_top_left_arrow));
    XWarpPointer(d, None, root, 0, 0, 0, 0, 10, 5);
    XSync(d, False);
    auto services = host::x11::OpenDesktopServices();
    ASSERT_NE(services, nullptr);

    host::Point at;
    ASSERT_TRUE(services->pointerPos(&at));
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, kHeight - 1 - 5);

    host::PointerImage image;
    ASSERT_TRUE(services->pointerImage(&image));
    ASSERT_GT(image.width, 0);
    ASSERT_GT(image.height, 0);
    ASSERT_EQ(image.argb.size(), std::size_t(image.width * image.height));
    ASSERT_GE(image.hotX, 0);
    ASSERT_LT(image.hotX, image.width);
    ASSERT_GE(image.hotY, 0);
    ASSERT_LT(image.hotY, image.height);
    // The arrow's tip is its hot spot: that pel is drawn, and the arrow
    // spreads down from it (its outline rises a pel or two above).
    EXPECT_GT(image.argb[std::size_t(image.hotY * image.width + image.hotX)] >> 24, 0u);
    int above = 0, rest = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.argb[std::size_t(y * image.width + x)] >> 24)
                ++(y > image.hotY ? above : rest);
    EXPECT_LT(above * 4, rest) << "most of the arrow above its tip: the image is upside down";
    // Premultiplied: no colour channel above its alpha.
    for (std::uint32_t v : image.argb)
        for (int shift : {0, 8, 16})
            ASSERT_LE((v >> shift) & 0xFF, v >> 24);
    XCloseDisplay(d);
}

// Without a window manager the window that has the focus, with its border,
// in the program's coordinates; none when the focus is on the root.
TEST(ActiveWindow, FocusTopLevelWithoutWindowManager) {
    VirtualDisplay xvfb(24);
    ASSERT_FALSE(xvfb.Name().empty());
    Env env(xvfb.Name(), false);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    auto services = host::x11::OpenDesktopServices();
    ASSERT_NE(services, nullptr);
    host::Rect frame;

    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    EXPECT_FALSE(services->activeWindowFrame(&frame));

    const Window top = XCreateSimpleWindow(d, root, 5, 6, 20, 10, 1, 0, 0);
    const Window inner = XCreateSimpleWindow(d, top, 2, 2, 4, 4, 0, 0, 0);
    XMapWindow(d, inner);
    XMapWindow(d, top);
    XSync(d, False);
    XSetInputFocus(d, inner, RevertToParent, CurrentTime);
    XSync(d, False);
    ASSERT_TRUE(services->activeWindowFrame(&frame));
    // 22 by 12 with the border, its top-left corner at (5, 6) from the top.
    EXPECT_EQ(frame.left, 5);
    EXPECT_EQ(frame.right, 27);
    EXPECT_EQ(frame.top, kHeight - 6);
    EXPECT_EQ(frame.bottom, kHeight - 6 - 12);

    // Unmapped, the focus goes back to the root: nobody's work.
    XUnmapWindow(d, top);
    XSync(d, False);
    EXPECT_FALSE(services->activeWindowFrame(&frame));
    XCloseDisplay(d);
}

// Keys pressed anywhere reach the watcher, by XInput2 and by the passive grab,
// as virtual keys; keys the program has no virtual key for are left out.
TEST(KeyWatcher, SeesPrintScreenPressedAnywhere) {
    for (bool noXi2 : {false, true}) {
        SCOPED_TRACE(noXi2 ? "passive grab" : "XInput2");
        VirtualDisplay xvfb(24);
        ASSERT_FALSE(xvfb.Name().empty());
        Env env(xvfb.Name(), false);
        if (noXi2) ::setenv("GLIM_NO_XINPUT2", "1", 1);
        auto keys = host::x11::KeyWatcher::Open({host::kVkPrintScreen});
        ASSERT_NE(keys, nullptr);
        std::vector<std::pair<std::uint16_t, bool>> seen;
        const auto record = [&](std::uint16_t vk, bool down) { seen.emplace_back(vk, down); };
        keys->Drain(record);
        seen.clear();
        x11test::Run("DISPLAY=" + xvfb.Name() + " xdotool key a F5 Print");
        for (int i = 0; i < 50 && seen.size() < (noXi2 ? 2u : 4u); ++i) {
            pollfd p{keys->Fd(), POLLIN, 0};
            ::poll(&p, 1, 100);
            keys->Drain(record);
        }
        std::vector<std::pair<std::uint16_t, bool>> want = {{host::kVkPrintScreen, true},
                                                            {host::kVkPrintScreen, false}};
        if (!noXi2) want.insert(want.begin(), {{host::kVkF5, true}, {host::kVkF5, false}});
        EXPECT_EQ(seen, want);
    }
}

int gRefused = 0;
int CountRefusal(Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) ++gRefused;
    return 0;
}

// Another client's passive grab of Print Screen alone (as a desktop's
// screenshot tool takes it, with or without the lock keys, by the core
// protocol or by XInput2) is told; a grab of Shift+Print is no clash. The
// watcher's own try is let go at once: the other client gets the key after.
TEST(KeyWatcher, TellsWhetherAnotherClientTakesTheKey) {
    enum class Grab { Nobody, Core, XInput2 };
    const struct {
        const char* what;
        Grab grab;
        unsigned modifiers;
        bool noXi2;
        bool taken;
    } cases[] = {
        {"nobody", Grab::Nobody, 0, false, false},
        {"core, alone", Grab::Core, 0, false, true},
        {"core, with Num Lock", Grab::Core, Mod2Mask, false, true},
        {"core, Shift+Print only", Grab::Core, ShiftMask, false, false},
        {"XInput2, alone", Grab::XInput2, 0, false, true},
        {"core, alone, no XInput2", Grab::Core, 0, true, true},
        {"nobody, no XInput2", Grab::Nobody, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualDisplay xvfb(24);
        ASSERT_FALSE(xvfb.Name().empty());
        Env env(xvfb.Name(), false);
        if (c.noXi2) ::setenv("GLIM_NO_XINPUT2", "1", 1);
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        const Window root = DefaultRootWindow(other);
        const KeyCode print = XKeysymToKeycode(other, XK_Print);
        if (c.grab == Grab::Core) {
            XGrabKey(other, print, c.modifiers, root, False, GrabModeAsync, GrabModeAsync);
        } else if (c.grab == Grab::XInput2) {
            int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
            ASSERT_TRUE(XQueryExtension(other, "XInputExtension", &opcode, &event, &error));
            ASSERT_EQ(XIQueryVersion(other, &major, &minor), Success);
            unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(bits, XI_KeyPress);
            XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
            XIGrabModifiers mods{int(c.modifiers), 0};
            ASSERT_EQ(XIGrabKeycode(other, XIAllMasterDevices, print, root, XIGrabModeAsync,
                                    XIGrabModeAsync, False, &mask, 1, &mods),
                      0);
        }
        XSync(other, False);
        auto keys = host::x11::KeyWatcher::Open({host::kVkPrintScreen});
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->TakenElsewhere(host::kVkPrintScreen), c.taken);
        EXPECT_FALSE(keys->TakenElsewhere(host::kVkF5)) << "a key that is not watched";
        if (c.grab == Grab::Nobody && !c.noXi2) {
            gRefused = 0;
            const XErrorHandler old = XSetErrorHandler(CountRefusal);
            XGrabKey(other, print, 0, root, False, GrabModeAsync, GrabModeAsync);
            XSync(other, False);
            XSetErrorHandler(old);
            EXPECT_EQ(gRefused, 0) << "the watcher kept its try of the key";
        }
        XCloseDisplay(other);
    }
}

// The way to switch the binding off: that desktop's where it is known
// (XDG_CURRENT_DESKTOP, a list, any case), each desktop's otherwise; openbox's
// under openbox, and where the desktop is not known. Worded for whoever holds
// the key: it claims no screenshot tool of the desktop's.
TEST(PrintScreenAdvice, NamesTheSessionsDesktopAndWindowManagerOrEvery) {
    const char* const kAll[] = {"Xfce:", "GNOME:", "KDE Plasma:", "Cinnamon:", "MATE:", "Openbox:"};
    const struct {
        const char* current;
        const char* manager;
        std::vector<std::string> named; // empty: every one
    } cases[] = {
        {"XFCE", "Xfwm4", {"Xfce:"}},
        {"ubuntu:GNOME", "GNOME Shell", {"GNOME:"}},
        {"KDE", "KWin", {"KDE Plasma:"}},
        {"X-Cinnamon", "", {"Cinnamon:"}},
        {"mate", "Marco", {"MATE:"}},
        {"XFCE", "Openbox", {"Xfce:", "Openbox:"}},
        {nullptr, "Openbox", {"Openbox:"}},
        {"LXDE", "openbox", {"Openbox:"}},
        {"LXQt", "", {}},
        {"", "", {}},
        {nullptr, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current ? c.current : "(unset)") + " / " + c.manager);
        const std::string text = host::x11::PrintScreenAdvice(c.current, c.manager);
        EXPECT_EQ(text.rfind("Another program takes Print Screen as well", 0), 0u) << text;
        EXPECT_EQ(text.find("desktop's own"), std::string::npos) << text;
        for (const char* desktop : kAll) {
            const bool named = text.find(std::string("\n") + desktop) != std::string::npos;
            const bool wanted = c.named.empty() ||
                                std::find(c.named.begin(), c.named.end(), desktop) != c.named.end();
            EXPECT_EQ(named, wanted) << desktop;
        }
    }
    EXPECT_NE(host::x11::PrintScreenAdvice(nullptr, "Openbox").find("rc.xml"), std::string::npos);
}

} // namespace
