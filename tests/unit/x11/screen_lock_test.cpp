// The X11 update lock against a real X server, read back by xwd: the screen
// stands still while the lock is held, figures show only where asked to,
// drawn twice in exclusive-or they leave nothing, the screen put back where
// they were leaves nothing either, an exposed part comes back with its
// figures, the pointer and keyboard reach nobody else, and the grabbed input
// is reported.
#include "host/window.h"
#include "host/x11/screen_lock.h"
#include "virtual_display.h"
#include "xwd.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>

#include "root_pattern.h"

#include <poll.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using x11test::VirtualDisplay;
using x11test::XwdDump;

constexpr int kWidth = 64, kHeight = 48;

struct Env {
    explicit Env(const std::string& display) { ::setenv("DISPLAY", display.c_str(), 1); }
};

// The pels at which two dumps of one screen differ, as (x, y) top-down.
std::vector<std::pair<int, int>> Differences(const XwdDump& a, const XwdDump& b) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (a.Pel(x, y) != b.Pel(x, y)) out.emplace_back(x, y);
    return out;
}

// Handles what the lock's connection has, a few rounds, reporting input.
void Pump(host::x11::ScreenLock& lock, std::vector<host::InputEvent>* pointer = nullptr,
          std::vector<std::pair<std::uint16_t, bool>>* keys = nullptr, int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        pollfd p{lock.Fd(), POLLIN, 0};
        ::poll(&p, 1, 50);
        lock.Drain(
            [&](const host::InputEvent& e) {
                if (pointer) pointer->push_back(e);
            },
            [&](std::uint16_t vk, bool down) {
                if (keys) keys->emplace_back(vk, down);
            });
    }
}

TEST(ScreenLock, FrozenScreenAndFiguresThatDrawnTwiceLeaveNothing) {
    for (const int depth : {24, 8}) {
        SCOPED_TRACE(depth);
        VirtualDisplay xvfb(depth);
        ASSERT_FALSE(xvfb.Name().empty());
        Env env(xvfb.Name());
        Display* d = XOpenDisplay(xvfb.Name().c_str());
        ASSERT_NE(d, nullptr);
        x11test::PaintRoot(d, depth, kWidth, kHeight);
        const XwdDump before = x11test::ReadXwd(xvfb.Name());
        ASSERT_TRUE(before.Ok());

        auto lock = host::x11::ScreenLock::Take();
        ASSERT_NE(lock, nullptr);
        // The desktop changes under the lock; the screen does not show it.
        XSetWindowBackground(d, DefaultRootWindow(d), BlackPixel(d, DefaultScreen(d)));
        XClearWindow(d, DefaultRootWindow(d));
        XSync(d, False);
        Pump(*lock);
        EXPECT_TRUE(Differences(before, x11test::ReadXwd(xvfb.Name())).empty())
            << "the screen moved under the lock";

        // Program coordinates: rows 5 to 19 from the bottom are X rows 28 to 42.
        lock->Fill({{10, 5, 30, 20}}, host::kGreen, host::Mix::Xor);
        EXPECT_TRUE(Differences(before, x11test::ReadXwd(xvfb.Name())).empty())
            << "a figure shows before it is asked to";
        lock->Show({{10, 5, 30, 20}});
        const XwdDump boxed = x11test::ReadXwd(xvfb.Name());
        const auto changed = Differences(before, boxed);
        ASSERT_EQ(changed.size(), 20u * 15u);
        for (const auto& [x, y] : changed) {
            ASSERT_TRUE(x >= 10 && x < 30 && y >= 28 && y <= 42) << x << "," << y;
            const std::uint32_t pen = before.Pel(x, y) ^ boxed.Pel(x, y);
            const std::uint32_t colour =
                depth == 8
                    ? before.colours.at(pen)
                    : x11test::TrueColour(pen, before.redMask, before.greenMask, before.blueMask);
            ASSERT_EQ(colour, host::kGreen) << "exclusive-or with green at " << x << "," << y;
        }
        lock->Text({2, 30}, "Ab", host::kWhite, host::Mix::Xor);
        const host::Rect textBox = lock->TextBox({2, 30}, "Ab");
        lock->Show({textBox});
        const XwdDump texted = x11test::ReadXwd(xvfb.Name());
        const auto glyphs = Differences(boxed, texted);
        EXPECT_GT(glyphs.size(), 10u) << "no text drawn";
        // Within the box the lock gives for it (program coordinates, y upward).
        for (const auto& [x, y] : glyphs)
            EXPECT_TRUE(x >= textBox.left && x < textBox.right &&
                        kHeight - 1 - y >= textBox.bottom && kHeight - 1 - y < textBox.top)
                << "text pel at " << x << "," << y;

        // Another window covers the screen and goes: the figures come back.
        Window cover = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, 0,
                                           WhitePixel(d, DefaultScreen(d)));
        XSetWindowAttributes a{};
        a.override_redirect = True;
        XChangeWindowAttributes(d, cover, CWOverrideRedirect, &a);
        XMapRaised(d, cover);
        XSync(d, False);
        XDestroyWindow(d, cover);
        XSync(d, False);
        Pump(*lock);
        EXPECT_TRUE(Differences(texted, x11test::ReadXwd(xvfb.Name())).empty())
            << "an exposed part lost its figures";

        lock->Text({2, 30}, "Ab", host::kWhite, host::Mix::Xor);
        lock->Fill({{10, 5, 30, 20}}, host::kGreen, host::Mix::Xor);
        lock->Show({textBox, {10, 5, 30, 20}});
        EXPECT_TRUE(Differences(before, x11test::ReadXwd(xvfb.Name())).empty())
            << "figures drawn twice left pels behind";

        // Overpainted, then the frozen screen put back: nothing is left.
        lock->Fill({{20, 10, 40, 30}}, host::kWhite, host::Mix::Overpaint);
        lock->Show({{20, 10, 40, 30}});
        EXPECT_FALSE(Differences(before, x11test::ReadXwd(xvfb.Name())).empty()) << "not shown";
        lock->Restore({{20, 10, 40, 30}});
        lock->Show({{20, 10, 40, 30}});
        EXPECT_TRUE(Differences(before, x11test::ReadXwd(xvfb.Name())).empty())
            << "the screen put back is not the frozen one";

        // Overpaint covers whatever is there; what lies off the screen is left out.
        const unsigned long white = WhitePixel(d, DefaultScreen(d));
        lock->Fill({{-5, -5, 2, 2}, {100, 100, 200, 200}}, host::kWhite, host::Mix::Overpaint);
        lock->Show({{-5, -5, 2, 2}, {100, 100, 200, 200}});
        const XwdDump painted = x11test::ReadXwd(xvfb.Name());
        for (const auto& [x, y] : Differences(before, painted))
            EXPECT_TRUE(x < 2 && y >= kHeight - 2) << "painted at " << x << "," << y;
        for (int y = kHeight - 2; y < kHeight; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(painted.Pel(x, y), white) << x << "," << y;

        // Unlocked, the screen shows the desktop as it is now: black.
        lock.reset();
        const XwdDump after = x11test::ReadXwd(xvfb.Name());
        const unsigned long black = BlackPixel(d, DefaultScreen(d));
        int others = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                others += after.Pel(x, y) != black;
        EXPECT_EQ(others, 0) << "the lock's picture stays on the screen";
        XCloseDisplay(d);
    }
}

} // namespace

namespace {

struct Seen {
    host::InputKind kind;
    std::uint16_t button;
    std::int32_t x, y;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << int(s.kind) << "/" << s.button << "@" << s.x << "," << s.y;
}

TEST(ScreenLock, GrabsThePointerAndKeyboardAndReportsWhatTheyDo) {
    VirtualDisplay xvfb(24);
    ASSERT_FALSE(xvfb.Name().empty());
    Env env(xvfb.Name());
    Display* other = XOpenDisplay(xvfb.Name().c_str());
    ASSERT_NE(other, nullptr);
    const std::string xdotool = "DISPLAY=" + xvfb.Name() + " xdotool ";
    x11test::Run(xdotool + "mousemove 3 3");
    {
        auto lock = host::x11::ScreenLock::Take();
        ASSERT_NE(lock, nullptr);
        const Window root = DefaultRootWindow(other);
        EXPECT_EQ(XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0,
                               0, CurrentTime),
                  AlreadyGrabbed);
        EXPECT_EQ(XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
                  AlreadyGrabbed);

        std::vector<host::InputEvent> pointer;
        std::vector<std::pair<std::uint16_t, bool>> keys;
        Pump(*lock, &pointer, &keys);
        pointer.clear();
        keys.clear();
        // Left, right, middle, then a quick double click of the left button.
        x11test::Run(xdotool +
                     "mousemove 10 20 click 1 click 3 click 2 click --repeat 2 --delay 20 1");
        x11test::Run(xdotool + "key Return KP_Enter Escape");
        for (int i = 0; i < 40 && keys.size() < 6; ++i)
            Pump(*lock, &pointer, &keys, 1);

        std::vector<Seen> buttons;
        bool moved = false;
        for (const host::InputEvent& e : pointer) {
            if (e.kind == host::InputKind::PointerMove)
                moved |= e.position.x == 10 && e.position.y == kHeight - 1 - 20;
            else
                buttons.push_back({e.kind, e.button, e.position.x, e.position.y});
        }
        EXPECT_TRUE(moved) << "no movement to (10, 27) reported";
        using K = host::InputKind;
        const std::int32_t y = kHeight - 1 - 20;
        const std::vector<Seen> want = {
            {K::ButtonDown, 1, 10, y}, {K::ButtonUp, 1, 10, y},   {K::ButtonDown, 2, 10, y},
            {K::ButtonUp, 2, 10, y},   {K::ButtonDown, 3, 10, y}, {K::ButtonUp, 3, 10, y},
            {K::ButtonDown, 1, 10, y}, {K::ButtonUp, 1, 10, y},   {K::ButtonDouble, 1, 10, y},
            {K::ButtonUp, 1, 10, y},
        };
        EXPECT_EQ(buttons, want);
        const std::vector<std::pair<std::uint16_t, bool>> wantKeys = {
            {host::kVkNewline, true}, {host::kVkNewline, false}, {host::kVkEnter, true},
            {host::kVkEnter, false},  {host::kVkEsc, true},      {host::kVkEsc, false}};
        EXPECT_EQ(keys, wantKeys);
    }
    // Released: the pointer and keyboard are anybody's again.
    const Window root = DefaultRootWindow(other);
    EXPECT_EQ(XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                           CurrentTime),
              GrabSuccess);
    EXPECT_EQ(XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    // Held by someone else, the lock cannot be had, and nothing of it stays.
    const XwdDump before = x11test::ReadXwd(xvfb.Name());
    EXPECT_EQ(host::x11::ScreenLock::Take(), nullptr);
    EXPECT_TRUE(Differences(before, x11test::ReadXwd(xvfb.Name())).empty());
    Display* third = XOpenDisplay(xvfb.Name().c_str());
    ASSERT_NE(third, nullptr);
    Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(third, DefaultRootWindow(third), &r, &parent, &children, &count);
    EXPECT_EQ(count, 0u) << "the lock's window stays";
    if (children) XFree(children);
    XCloseDisplay(third);
    XCloseDisplay(other);
}

} // namespace
