// Controls: notifications, check states, radio groups, scroll bars, placement.
#include "fixture.h"

#include "host/qt/core.h"

#include <QApplication>
#include <QFontMetrics>

namespace hosttest {
namespace {

using ht::TextOf;

// Counts over what gRec.seen holds since it was last cleared, matching the control id in the low
// word of mp1 and the notification code in the high word. Open() clears the record after pumping,
// so notifications sent while the dialog was built are not counted.
int CountNotify(std::uint16_t id, std::uint16_t code) {
    int n = 0;
    for (const Seen& s : gRec.Of(Msg::Control))
        if (LowWord(s.mp1) == id && HighWord(s.mp1) == code) ++n;
    return n;
}

TEST_F(HostTest, SettingAnEntryTextNotifiesBeforeTheCallReturns) {
    Hwnd w = Open();
    // The same text again notifies too: a caller that set an ignore flag is never left with it.
    for (const char* text : {"SECOND", "SECOND", ""}) {
        // Cleared on each pass, so the count of 1 below belongs to this call alone and not to an
        // earlier text.
        gRec.seen.clear();
        ASSERT_TRUE(SetItemText(w, kName, text));
        // Nothing pumps events between the set and this check, so a notification that was merely
        // queued would leave the count at 0.
        EXPECT_EQ(CountNotify(kName, kEntryChanged), 1) << text;
        EXPECT_EQ(TextOf(w, kName), text);
    }
}

TEST_F(HostTest, ANotificationHandlerMayRewriteTheField) {
    Hwnd w = Open();
    // Arms TestProc to answer one entry change: when the field reads "150" it writes "99" from
    // inside the notification, while the typing call is still running.
    gRec.echoControl = kNumber;
    gRec.echoWhen = "150";
    gRec.echoText = "99";
    ht::UserType(w, kNumber, "150");
    EXPECT_EQ(TextOf(w, kNumber), "99");
    // one per typed key (1, 15, 150) and one for the rewrite
    EXPECT_EQ(CountNotify(kNumber, kEntryChanged), 4);
}

TEST_F(HostTest, EntryLimitStopsTyping) {
    Hwnd w = Open();
    SetEntryLimit(w, kName, 4);
    ht::UserType(w, kName, "ABCDEFG");
    EXPECT_EQ(TextOf(w, kName), "ABCD");
}

TEST_F(HostTest, CheckBoxNotifiesOnClicksOnlyNotOnSet) {
    Hwnd w = Open();
    SetCheck(w, kNbr, true);
    EXPECT_TRUE(IsChecked(w, kNbr));
    EXPECT_EQ(CountNotify(kNbr, kButtonClicked), 0);

    ClickButton(w, kNbr); // the program's click toggles and notifies
    EXPECT_FALSE(IsChecked(w, kNbr));
    EXPECT_EQ(CountNotify(kNbr, kButtonClicked), 1);

    ht::UserClick(w, kNbr);
    EXPECT_TRUE(IsChecked(w, kNbr));
    EXPECT_EQ(CountNotify(kNbr, kButtonClicked), 2);
}

TEST_F(HostTest, RadioClickUnchecksOnlyItsOwnGroup) {
    Hwnd w = Open();
    // X is checked first, so a click that cleared radios across the whole dialog would show up as
    // a lost check here.
    SetCheck(w, kRadioX, true);
    ClickButton(w, kRadioA);
    ClickButton(w, kRadioB);
    ht::UserClick(w, kRadioC);
    ht::UserClick(w, kRadioC); // clicking the checked one keeps it checked
    EXPECT_FALSE(IsChecked(w, kRadioA));
    EXPECT_FALSE(IsChecked(w, kRadioB));
    EXPECT_TRUE(IsChecked(w, kRadioC));
    EXPECT_TRUE(IsChecked(w, kRadioX)); // other group untouched
    // The second click on C changes no state but still notifies. A counts only its own click:
    // losing the check to B sends no click notification.
    EXPECT_EQ(CountNotify(kRadioC, kButtonClicked), 2);
    EXPECT_EQ(CountNotify(kRadioA, kButtonClicked), 1);
}

TEST_F(HostTest, ArrowKeysMoveTheCheckWithinARadioGroupOnly) {
    Hwnd w = Open();
    ClickButton(w, kRadioC);
    SetFocus(WindowFromId(w, kRadioC));
    ht::UserKey(w, kVkDown); // wraps round to the group's first
    EXPECT_TRUE(IsChecked(w, kRadioA));
    EXPECT_FALSE(IsChecked(w, kRadioC));
    // From A the first Up wraps back to C and the second reaches B, so B is entered once and its
    // count below is 1.
    ht::UserKey(w, kVkUp);
    ht::UserKey(w, kVkUp);
    EXPECT_TRUE(IsChecked(w, kRadioB));
    EXPECT_FALSE(IsChecked(w, kRadioX)); // never into the next group
    EXPECT_EQ(CountNotify(kRadioB, kButtonClicked), 1);
}

TEST_F(HostTest, SettingARadioLeavesTheOthersAlone) {
    Hwnd w = Open();
    ClickButton(w, kRadioA);
    // Unlike a click, SetCheck touches just the named button, so A and B end up checked together.
    // Code that sets a radio this way has to clear the others itself.
    SetCheck(w, kRadioB, true);
    EXPECT_TRUE(IsChecked(w, kRadioA));
    EXPECT_TRUE(IsChecked(w, kRadioB));
    EXPECT_EQ(CountNotify(kRadioB, kButtonClicked), 0);
}

TEST_F(HostTest, DisabledControlIgnoresTheUser) {
    Hwnd w = Open();
    EnableItem(w, kNbr, false);
    ht::UserClick(w, kNbr);
    EXPECT_FALSE(IsChecked(w, kNbr));
    EXPECT_EQ(CountNotify(kNbr, kButtonClicked), 0);
    EXPECT_FALSE(IsWindowEnabled(WindowFromId(w, kNbr)));
}

// A control disabled on a shown window takes no input at once, but is drawn
// disabled only when it stays so: enabled again soon, it is never drawn
// again at all.
TEST_F(HostTest, ADisabledControlTakesNoInputAtOnceAndLooksSoOnlyWhenItStays) {
    Hwnd w = Open();
    ShowWindow(w, true);
    ht::Pump();
    QWidget* box = host::qt::Find(WindowFromId(w, kNbr))->widget;
    ASSERT_NE(box, nullptr);
    EnableItem(w, kNbr, false);
    EXPECT_FALSE(IsWindowEnabled(WindowFromId(w, kNbr)));
    ht::UserClick(w, kNbr);
    EXPECT_FALSE(IsChecked(w, kNbr));
    EXPECT_EQ(CountNotify(kNbr, kButtonClicked), 0);
    EXPECT_TRUE(box->isEnabled()) << "drawn disabled at once";
    EnableItem(w, kNbr, true);
    EXPECT_TRUE(IsWindowEnabled(WindowFromId(w, kNbr)));
    ht::UserClick(w, kNbr);
    EXPECT_TRUE(IsChecked(w, kNbr));

    EnableItem(w, kNbr, false);
    EXPECT_TRUE(ht::PumpUntil([&] { return !box->isEnabled(); })) << "never drawn disabled";
    EXPECT_FALSE(IsWindowEnabled(WindowFromId(w, kNbr)));
    EnableItem(w, kNbr, true);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(HostTest, ScrollBarReportsCommandsAndStaysWhereTheProgramPutsIt) {
    Hwnd w = Open();
    SetScrollBar(w, kBar, 50, 0, 99);
    struct Row {
        ScrollCommand command;
        // The rows build on one another, because the bar keeps its position between them: 50 stays
        // through the first two, then the procedure puts it at 40, 70 and 69.
        std::int16_t programSets; // -1: the program leaves the bar
        std::int16_t expected;
    } rows[] = {
        {kScrollLineUp, -1, 50},   {kScrollLineDown, -1, 50}, {kScrollPageUp, 40, 40},
        {kScrollPageDown, 70, 70}, {kScrollLineUp, 69, 69},
    };
    for (const Row& r : rows) {
        gRec.seen.clear();
        gRec.scrollTo = r.programSets;
        // TestProc reads gRec.scrollTo while handling the message, so it has to be set before this
        // call.
        ht::UserScroll(w, kBar, r.command);
        auto scrolls = gRec.Of(Msg::VScroll);
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(LowWord(scrolls[0].mp1), kBar);
        // The control id travels in mp1, but the scroll command is in the high word of mp2.
        EXPECT_EQ(HighWord(scrolls[0].mp2), r.command);
        EXPECT_EQ(QueryScrollPos(w, kBar), r.expected);
    }
}

TEST_F(HostTest, ControlsArePlacedInDialogUnitsFromTheLowerLeft) {
    Hwnd w = Open();
    QFontMetrics fm(QApplication::font());
    // Horizontal units are quarters of the average character width, vertical ones eighths of the
    // character height. With cw 8 and ch 16, the template's 4, 44, 30, 10 gives x 8, y 88, width
    // 60 and height 20. Multiplying before dividing matters, since integer division drops the
    // remainder.
    int cw = fm.averageCharWidth(), ch = fm.height();
    WindowRect pos;
    ASSERT_TRUE(QueryWindowPos(WindowFromId(w, kRadioX), &pos));
    EXPECT_EQ(pos.x, 4 * cw / 4);
    EXPECT_EQ(pos.y, 44 * ch / 8);
    EXPECT_EQ(pos.cx, 30 * cw / 4);
    EXPECT_EQ(pos.cy, 10 * ch / 8);
    // a framed entry field draws its frame outside its rectangle
    ASSERT_TRUE(QueryWindowPos(WindowFromId(w, kName), &pos));
    // The frame's thickness is left open: the field must just start left of its template x of 40
    // units and be wider than 60.
    EXPECT_LT(pos.x, 40 * cw / 4);
    EXPECT_GT(pos.cx, 60 * cw / 4);
    // moving keeps lower-left coordinates
    ASSERT_TRUE(SetWindowPos(WindowFromId(w, kShown), 17, 23, 0, 0, kPosMove));
    ASSERT_TRUE(QueryWindowPos(WindowFromId(w, kShown), &pos));
    EXPECT_EQ(pos.x, 17);
    EXPECT_EQ(pos.y, 23);
}

TEST_F(HostTest, StaticTextsAndVisibility) {
    Hwnd w = Open();
    EXPECT_EQ(TextOf(w, kShown), "Shown");
    // The text comes back with its tilde, exactly as the template gives it.
    EXPECT_EQ(TextOf(w, kNbr), "~Numbered");
    ShowItem(w, kShown, false);
    EXPECT_FALSE(IsWindowVisible(WindowFromId(w, kShown)));
    ShowItem(w, kShown, true);
    EXPECT_TRUE(IsWindowVisible(WindowFromId(w, kShown)));
    SetFocus(WindowFromId(w, kNumber));
    EXPECT_EQ(QueryFocus(), WindowFromId(w, kNumber));
    EXPECT_EQ(WindowId(QueryFocus()), kNumber);
    // No control in the panel has id 999, so the lookup gives kNoWindow and setting its text
    // reports failure.
    EXPECT_EQ(WindowFromId(w, 999), kNoWindow);
    EXPECT_FALSE(SetItemText(w, 999, "x"));
}

} // namespace
} // namespace hosttest
