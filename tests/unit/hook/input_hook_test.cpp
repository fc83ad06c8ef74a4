// What the library's input hook posts for each event, outside and inside
// selection mode, and which events it keeps from other windows.
#include "hook/hook.h"
#include "hook/messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A window every host has: the library only carries it to the post function.
constexpr host::Hwnd kWindow = host::kDesktop;

// One call of the post function as Record saw it. The two message parameters are left out, because
// the tables compare only message and window.
struct Posted {
    host::Hwnd window;
    std::uint32_t msg;
};
// Filled by Record through a global, since a plain function has no captures to write to. SetUp and
// Expect empty it, so a test that reads it directly sees all posts since the last clear.
std::vector<Posted> gPosted;
std::vector<host::Point> gSeen; // where the posted pointer messages say it was

// Returning true tells the hook that the post succeeded.
bool Record(host::Hwnd window, std::uint32_t msg, host::MsgParam, host::MsgParam) {
    gPosted.push_back({window, msg});
    return true;
}

host::InputEvent Key(host::InputKind kind, std::uint16_t key) {
    host::InputEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}
// The fixed position only fills the event; the test of pointer positions overwrites it.
host::InputEvent Button(host::InputKind kind, std::uint16_t button) {
    host::InputEvent e;
    e.kind = kind;
    e.button = button;
    e.position = {10, 20};
    return e;
}

// The order matters: the library is loaded, then its entry points are bound, and only then can the
// HOT functions be called. Each test starts with Print Screen watched, kWindow as receiver and
// selection mode off.
class InputHook : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(LoadHookLibrary("GLIMSNAP"), 0u);
        BindHookEntryPoints();
        HOTKEYCODE(host::kVkPrintScreen);
        HOTWNDHANDLE(kWindow.v);
        gPosted.clear();
    }
    void TearDown() override {
        // These calls run code inside the library, so they must come before FreeHookLibrary. They
        // also keep the mode, key and window of one test from reaching the next.
        HOTPARTIALSCREEN(0);
        HOTKEYCODE(0);
        HOTWNDHANDLE(host::kNoWindow.v);
        FreeHookLibrary();
    }
};

using host::InputKind;

struct Case {
    const char* what;
    host::InputEvent event;
    std::uint32_t posted; // 0: nothing
    // True where the hook must return nonzero, which keeps the event from other windows.
    bool consumed;
};

// Each event hands the hook to the window as the case says.
template <std::size_t N> void Expect(const Case (&cases)[N]) {
    // The cases run in order against one hook state, which is not reset between them.
    for (const Case& c : cases) {
        gPosted.clear();
        EXPECT_EQ(HOTINPUTHOOKPROC(&c.event, &Record) != 0, c.consumed) << c.what;
        // This must be an ASSERT because gPosted[0] is read below. On failure it leaves only
        // Expect, so the remaining cases are skipped while the calling test goes on.
        ASSERT_EQ(gPosted.size(), c.posted ? 1u : 0u) << c.what;
        if (c.posted) {
            EXPECT_EQ(gPosted[0].msg, c.posted) << c.what;
            EXPECT_EQ(gPosted[0].window, kWindow) << c.what;
        }
    }
}

TEST_F(InputHook, OutsideSelectionOnlyTheWatchedKeyPostsAndNothingIsKept) {
    // Even the watched key is passed on: its press posts GrabRequest but the hook still returns 0,
    // and its release posts nothing.
    const Case cases[] = {
        {"watched key down", Key(InputKind::KeyDown, host::kVkPrintScreen), GrabRequest, false},
        {"watched key up", Key(InputKind::KeyUp, host::kVkPrintScreen), 0, false},
        {"other key", Key(InputKind::KeyDown, host::kVkF3), 0, false},
        {"Enter", Key(InputKind::KeyDown, host::kVkNewline), 0, false},
        {"pointer move", Button(InputKind::PointerMove, 0), 0, false},
        {"button 1", Button(InputKind::ButtonDown, 1), 0, false},
    };
    Expect(cases);
}

TEST_F(InputHook, InSelectionModePointerEnterAndEscDriveTheSelection) {
    HOTPARTIALSCREEN(1);
    // Posting and keeping are separate answers here. The release of Enter posts nothing yet is
    // kept, like its press, while Print Screen neither posts nor is kept although it is still the
    // watched key.
    const Case cases[] = {
        {"pointer move", Button(InputKind::PointerMove, 0), SelectionPointerMoved, true},
        {"button 1 down", Button(InputKind::ButtonDown, 1), SelectionButton1Down, true},
        {"button 1 up", Button(InputKind::ButtonUp, 1), SelectionButton1Up, true},
        {"button 1 double", Button(InputKind::ButtonDouble, 1), SelectionButton1Double, true},
        {"button 2 down", Button(InputKind::ButtonDown, 2), SelectionButton2Down, true},
        {"button 2 up", Button(InputKind::ButtonUp, 2), SelectionButton2Up, true},
        {"button 2 double", Button(InputKind::ButtonDouble, 2), SelectionButton2Double, true},
        {"Enter", Key(InputKind::KeyDown, host::kVkNewline), SelectionAccept, true},
        {"keypad Enter", Key(InputKind::KeyDown, host::kVkEnter), SelectionAccept, true},
        {"Enter released", Key(InputKind::KeyUp, host::kVkNewline), 0, true},
        {"Esc", Key(InputKind::KeyDown, host::kVkEsc), SelectionCancel, true},
        {"Print Screen", Key(InputKind::KeyDown, host::kVkPrintScreen), 0, false},
        {"other key", Key(InputKind::KeyDown, host::kVkF3), 0, false},
        {"third button", Button(InputKind::ButtonDown, 3), 0, false},
    };
    Expect(cases);
    HOTPARTIALSCREEN(0);
    gPosted.clear();
    const host::InputEvent move = Button(InputKind::PointerMove, 0);
    EXPECT_EQ(HOTINPUTHOOKPROC(&move, &Record), 0);
    EXPECT_TRUE(gPosted.empty()) << "selection mode has ended";
}

// The selection's pointer messages say where the pointer was, edges included.
TEST_F(InputHook, PointerMessagesCarryWhereThePointerWas) {
    HOTPARTIALSCREEN(1);
    // The first message parameter holds both coordinates, which ParamPoint takes apart again. The
    // lambda captures nothing and therefore stores into the global gSeen.
    const auto keep = [](host::Hwnd, std::uint32_t, host::MsgParam mp1, host::MsgParam) {
        gSeen.push_back(ParamPoint(mp1));
        return true;
    };
    gSeen.clear();
    // The negative point shows that the sign of both coordinates survives the packing into one
    // parameter.
    for (const host::Point at : {host::Point{0, 0}, host::Point{1023, 767}, host::Point{16383, 5},
                                 host::Point{-1, -20}}) {
        host::InputEvent e = Button(InputKind::ButtonDown, 1);
        e.position = at;
        EXPECT_EQ(HOTINPUTHOOKPROC(&e, keep), 1);
        // Guards back() on an empty vector. Later points need no clear: neighbouring points
        // differ, so a message that failed to come would leave the previous point and fail the
        // comparison.
        ASSERT_FALSE(gSeen.empty());
        EXPECT_EQ(gSeen.back().x, at.x);
        EXPECT_EQ(gSeen.back().y, at.y);
    }
    HOTPARTIALSCREEN(0);
}

TEST_F(InputHook, WithoutWindowOrKeyNothingIsPosted) {
    const host::InputEvent press = Key(InputKind::KeyDown, host::kVkPrintScreen);
    // One setting is missing at a time: first the window with the key still set, then the key with
    // the window restored.
    HOTWNDHANDLE(host::kNoWindow.v);
    HOTINPUTHOOKPROC(&press, &Record);
    HOTWNDHANDLE(kWindow.v);
    HOTKEYCODE(0);
    HOTINPUTHOOKPROC(&press, &Record);
    EXPECT_TRUE(gPosted.empty());
    HOTKEYCODE(host::kVkF12); // another watched key
    const host::InputEvent f12 = Key(InputKind::KeyDown, host::kVkF12);
    HOTINPUTHOOKPROC(&f12, &Record);
    HOTINPUTHOOKPROC(&press, &Record);
    // Two presses but one post: F12 has replaced Print Screen as the watched key, not joined it.
    ASSERT_EQ(gPosted.size(), 1u);
    EXPECT_EQ(gPosted[0].msg, GrabRequest);
}

} // namespace

namespace {

// Atomic because Count runs on the input thread while the main thread polls the value.
std::atomic<int> gMoves{0};
std::atomic<int> gStrays{0};

// A stray is a post with another window or message, as might come from a half-changed state.
bool Count(host::Hwnd window, std::uint32_t msg, host::MsgParam, host::MsgParam) {
    if (window == kWindow && msg == SelectionPointerMoved)
        ++gMoves;
    else
        ++gStrays;
    return true;
}

// The host delivers input on a thread of its own while the main thread puts
// the library in and out of selection mode.
TEST_F(InputHook, InputOnAnotherThreadWhileTheModeChanges) {
    std::atomic<bool> stop{false};
    std::thread input([&] {
        const host::InputEvent move = Button(InputKind::PointerMove, 0);
        while (!stop)
            HOTINPUTHOOKPROC(&move, &Count);
    });
    for (int i = 0; i < 2000; ++i)
        HOTPARTIALSCREEN(i % 2);
    // The wait below ends only if a move is posted, which needs selection mode on, whatever value
    // the loop ended with.
    HOTPARTIALSCREEN(1);
    // Without this wait the thread might be stopped before it had delivered a single move in
    // selection mode.
    while (gMoves == 0)
        std::this_thread::yield();
    stop = true;
    // The thread must be finished before the final counts are read and before TearDown frees the
    // library it calls into.
    input.join();
    EXPECT_GT(gMoves.load(), 0);
    EXPECT_EQ(gStrays.load(), 0);
}

} // namespace
