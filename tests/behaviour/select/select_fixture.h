// The partial-screen grab on the simulated desktop: an 800 x 600 screen with
// a pattern, the hot-key library hooked in, and the update lock's overlay
// recorded. Print Screen is pressed through the hook and the grab runs while
// a script plays the user's input; what the selection's loop leaves in the
// queue is kept for the test to look at.
#pragma once
#include "behaviour/grab/grab_fixture.h"
#include "script.h"

#include "capture/grab.h"
#include "capture/select_figures.h"
#include "host/screen.h"
#include "host/sim/update_lock.h"
#include "host/update_lock.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

class Selection : public GrabAndSave {
  protected:
    static constexpr std::int32_t kCx = 800, kCy = 600;

    void SetUp() override {
        GrabAndSave::SetUp();
        UseScreen(24);
        host::sim::InstallUpdateLock();
        CaptureSettings.Partial = GrabMode::Partial;
        Select({&Settings::bSaveBMP});
    }
    void TearDown() override {
        host::sim::RemoveUpdateLock();
        GrabAndSave::TearDown();
    }

    // The screen at the depth, neighbouring pels differing; at 8 bits index
    // 7 is the one black.
    void UseScreen(std::int32_t bits) {
        std::vector<host::Rgb> real;
        if (bits == 8)
            for (std::uint32_t i = 0; i < 256; ++i)
                real.push_back(
                    i == 7 ? 0 : 0x202020 | (i * 37 & 0xFF) << 16 | (i * 91 & 0xFF) << 8 | i);
        host::sim::InstallDisplay(kCx, kCy, bits, real);
        host::sim::InstallDesktop();
        for (std::int32_t y = 0; y < kCy; ++y)
            for (std::int32_t x = 0; x < kCx; ++x)
                host::sim::SetPel(x, y,
                                  bits == 24 ? std::uint32_t(x & 0xFF) << 16 |
                                                   std::uint32_t(y & 0xFF) << 8 | 0x80
                                             : std::uint32_t(8 + (x * 3 + y * 5) % 248));
    }

    void Start() {
        Create();
        HookPrintScreen();
    }

    // Print Screen, then the selection with the script's steps; returns once
    // the grab request has been handled. The messages left in the queue after
    // it are in `left`, not yet handled.
    void Grab(std::vector<Script::Step> steps) {
        Script script(std::move(steps));
        script.Start();
        host::sim::PressKey(host::kVkPrintScreen);
        host::QueuedMsg m;
        bool handled = false;
        for (int round = 0; round < 1000 && !handled; ++round) {
            while (!handled && host::PeekMessage(&m)) {
                host::DispatchMessage(m);
                handled = m.msg == GrabRequest;
            }
            if (!handled) host::testing::PumpRound();
        }
        ASSERT_TRUE(handled) << "Print Screen did not reach the grab";
        EXPECT_TRUE(script.Finished()) << "the selection ended before the script did";
        left.clear();
        while (host::PeekMessage(&m))
            left.push_back(m);
    }

    // Hands the messages the selection left on to the program, as its loop would.
    void HandleLeft() {
        for (const host::QueuedMsg& m : left)
            if (m.msg != host::Msg::Quit) host::DispatchMessage(m);
        left.clear();
        host::testing::Pump();
    }

    bool Left(std::uint32_t msg) const {
        return std::any_of(left.begin(), left.end(), [&](const auto& m) { return m.msg == msg; });
    }

    // Steps of a user's input.
    static Script::Step Move(host::Point to) {
        return [to] { host::sim::MovePointer(to); };
    }
    static Script::Step Down(std::uint16_t button) {
        return [button] { host::sim::ButtonDown(button); };
    }
    static Script::Step Up(std::uint16_t button) {
        return [button] { host::sim::ButtonUp(button); };
    }
    static Script::Step Key(host::VirtualKey key) {
        return [key] { host::sim::PressKey(key); };
    }
    // Pressed at one point, moved there in two steps, released.
    static std::vector<Script::Step> Drag(host::Point from, host::Point to, std::uint16_t button) {
        const host::Point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        return {Move(from), Down(button), Move(mid), Move(to), Up(button)};
    }
    static std::vector<Script::Step> Then(std::vector<Script::Step> a,
                                          const std::vector<Script::Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // The selection's figures are gone, the pointer is back and the hook
    // library out of selection mode: the way out was clean.
    void ExpectCleanExit() {
        const host::sim::LockRecord& lock = host::sim::Lock();
        EXPECT_FALSE(lock.held);
        EXPECT_FALSE(host::DesktopUpdatesLocked());
        EXPECT_TRUE(lock.overlay == lock.frozen) << "figures left on the screen";
        EXPECT_TRUE(lock.texts.empty()) << "a read-out left on the screen";
        EXPECT_EQ(lock.pointerAtRelease, host::kDesktopPointer)
            << "the pointer was not shown again";
        EXPECT_FALSE(host::sim::MovePointer({1, 1})) << "the hook library stays in selection mode";
    }

    // The overlay shows something over the frozen screen at a pel.
    static bool Drawn(host::Point p) {
        const host::sim::LockRecord& lock = host::sim::Lock();
        return lock.overlay.At(p.x, p.y) != lock.frozen.At(p.x, p.y);
    }
    // The figures are drawn in exclusive-or mix (a screen of few colours).
    static bool XorFigures() { return host::QueryDisplayBitCount() <= kXorFiguresBits; }

    // The pel lies on the read-out's plate (or, in exclusive-or mix, under
    // its text's cells).
    static bool OnReadout(host::Point p) {
        const std::int32_t around = XorFigures() ? 0 : 1 + kPlatePad;
        for (const auto& [at, text] : host::sim::Lock().texts) {
            const std::int32_t right = at.x + 6 * std::int32_t(text.size()) + around;
            if (p.x >= at.x - around && p.x < right && p.y >= at.y - around &&
                p.y < at.y + 6 + around)
                return true;
        }
        return false;
    }

    // The box with these corners is on the overlay, away from the cross-hair
    // (which crosses it where both are drawn) and the read-out: its outline
    // (green in exclusive-or mix), or its frame kFrameWidth pels wide inside
    // it, black rings with one of white and black dashes; nothing just
    // inside that.
    static bool BoxShown(host::Point c1, host::Point c2) {
        const std::int32_t l = std::min(c1.x, c2.x), r = std::max(c1.x, c2.x);
        const std::int32_t b = std::min(c1.y, c2.y), t = std::max(c1.y, c2.y);
        const std::int32_t wide = XorFigures() ? 1 : kFrameWidth;
        const host::Point cross = host::sim::PointerPos();
        const std::int32_t crossWide = XorFigures() ? 0 : 1; // on either side
        const auto away = [&](std::int32_t x, std::int32_t y) {
            return std::abs(x - cross.x) > crossWide && std::abs(y - cross.y) > crossWide &&
                   x >= 0 && y >= 0 && x < kCx && y < kCy && !OnReadout({x, y});
        };
        const host::sim::LockRecord& lock = host::sim::Lock();
        for (std::int32_t y = b; y <= t; ++y)
            for (std::int32_t x = l; x <= r; ++x) {
                const bool onFrame = std::min({x - l, r - x, y - b, t - y}) < wide;
                if (!away(x, y)) continue;
                if (!onFrame) {
                    // Just inside the frame.
                    if ((y - b == wide || x - l == wide) && Drawn({x, y})) return false;
                    continue;
                }
                if (!Drawn({x, y})) return false;
                if (XorFigures()) continue;
                const std::int32_t ring = std::min({x - l, r - x, y - b, t - y});
                const std::int32_t along = y - b == ring || t - y == ring ? x : y;
                const std::int32_t dash =
                    along >= 0 ? along / kFrameDash : (along - kFrameDash + 1) / kFrameDash;
                const bool white = ring == kFrameDashRing && dash % 2 == 0;
                if (lock.overlay.At(x, y) != (white ? 0xFFFFFFu : 0u)) return false;
            }
        return true;
    }
    // The read-out shown beside the cross-hair at the pointer: its text at
    // (4, 4) from it in exclusive-or mix, else inside its plate.
    static std::string Readout() {
        const host::sim::LockRecord& lock = host::sim::Lock();
        if (lock.texts.size() != 1) return std::to_string(lock.texts.size()) + " read-outs";
        const auto& [p, text] = lock.texts.front();
        const host::Point at = host::sim::PointerPos();
        host::Point want{at.x + 4, at.y + 4};
        if (!XorFigures())
            want = PlaceReadout(at, {0, 0, 6 * std::int32_t(text.size()), 6}, kCx, kCy).text;
        if (p.x == want.x && p.y == want.y) return text;
        return "at " + std::to_string(p.x) + "," + std::to_string(p.y) + ": " + text;
    }

    static void ExpectRegion(std::int32_t l, std::int32_t b, std::int32_t r, std::int32_t t) {
        EXPECT_EQ(CaptureRegion.xLeft, l);
        EXPECT_EQ(CaptureRegion.yBottom, b);
        EXPECT_EQ(CaptureRegion.xRight, r);
        EXPECT_EQ(CaptureRegion.yTop, t);
        EXPECT_EQ(CaptureRegion.cxRegion, r - l + 1);
        EXPECT_EQ(CaptureRegion.cyRegion, t - b + 1);
    }

    std::vector<host::QueuedMsg> left;
};
