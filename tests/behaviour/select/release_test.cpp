// The selection run with input of the caller's own, as the one-shot grab
// runs it: with endOnRelease, releasing the button that dragged out a box of
// some area takes the box; a click, a box of no area and the right button's
// move do not end it. Without it (the window program) only Enter does.
#include "select_fixture.h"

#include "capture/selection.h"

#include <deque>
#include <optional>

namespace {

using Msgs = std::deque<host::QueuedMsg>;

host::QueuedMsg At(std::uint32_t msg, host::Point p) {
    host::QueuedMsg m;
    m.msg = msg;
    m.mp1 = PointParam(p);
    return m;
}

Msgs Press(std::uint32_t down, std::uint32_t up, host::Point from, host::Point to) {
    return {At(SelectionPointerMoved, from), At(down, from), At(SelectionPointerMoved, to),
            At(up, to)};
}

class Release : public Selection {
  protected:
    // The region taken and how many messages were left unread.
    std::pair<std::optional<CaptureRegionRecord>, std::size_t> Run(bool endOnRelease, Msgs msgs) {
        SelectionInput input;
        input.route = [](bool) {};
        input.next = [&msgs](host::QueuedMsg* m) {
            if (msgs.empty()) return false;
            *m = msgs.front();
            msgs.pop_front();
            return true;
        };
        input.other = [](const host::QueuedMsg&) { return true; };
        input.endOnRelease = endOnRelease;
        const std::optional<CaptureRegionRecord> region = RunSelection(input);
        return {region, msgs.size()};
    }
};

TEST_F(Release, TheOneShotEndsWhenTheDraggingButtonIsReleased) {
    Create();
    const host::QueuedMsg enter = At(SelectionAccept, {0, 0});
    const auto then = [](Msgs a, const Msgs& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Msgs drag = Press(SelectionButton1Down, SelectionButton1Up, {10, 10}, {109, 59});
    const Msgs later = Press(SelectionButton1Down, SelectionButton1Up, {200, 200}, {249, 219});
    struct Case {
        const char* what;
        bool endOnRelease;
        Msgs msgs;
        std::optional<host::Rect> region; // inclusive corners
        std::size_t unread;
    } cases[] = {
        {"a drag", true, drag, host::Rect{10, 10, 109, 59}, 0},
        {"a drag, more after it", true, then(drag, later), host::Rect{10, 10, 109, 59}, 4},
        {"a click, then a drag", true,
         then(Press(SelectionButton1Down, SelectionButton1Up, {50, 50}, {50, 50}), drag),
         host::Rect{10, 10, 109, 59}, 0},
        {"one row, then a drag", true,
         then(Press(SelectionButton1Down, SelectionButton1Up, {10, 10}, {60, 10}), later),
         host::Rect{200, 200, 249, 219}, 0},
        // The last region, the whole screen, moved by (10, 10).
        {"moved with the right button, then Enter", true,
         then(Press(SelectionButton2Down, SelectionButton2Up, {50, 30}, {60, 40}), {enter}),
         host::Rect{10, 10, 809, 609}, 0},
        {"the window's: a drag and the input ends", false, drag, std::nullopt, 0},
        {"the window's: a drag and Enter", false, then(drag, {enter}), host::Rect{10, 10, 109, 59},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [region, unread] = Run(c.endOnRelease, c.msgs);
        ExpectCleanExit();
        ASSERT_EQ(region.has_value(), c.region.has_value());
        EXPECT_EQ(unread, c.unread);
        if (!region) continue;
        EXPECT_EQ(region->xLeft, c.region->left);
        EXPECT_EQ(region->yBottom, c.region->bottom);
        EXPECT_EQ(region->xRight, c.region->right);
        EXPECT_EQ(region->yTop, c.region->top);
    }
}

} // namespace
