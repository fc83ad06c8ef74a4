// The file number field, its scroll bar and the digits in the name.
#include "panel_fixture.h"

#include <cstring>

namespace {

// Checks that the stored number, its entry field 263, the scroll bar 264 and the last two
// characters of the name in 261 stay in step, whether the number changes by typing, scrolling or
// AdvanceFileNumber. ReadPanel works the other way, taking the fields into CaptureSettings and
// completing a short name. The number stays within 0 to 99, and switching bNbrFiles off cuts its
// link with the name.
TEST_F(Panel, TypedNumbersAreClampedAndEndTheName) {
    std::strcpy(CaptureSettings.szOutName, "SHOTAB00");
    Show();
    const struct {
        const char* typed;
        const char* shown;
        std::int16_t number;
        const char* name;
    } cases[] = {
        {"150", "99", 99, "SHOTAB99"}, {"7", "7", 7, "SHOTAB07"},   {"0", "0", 0, "SHOTAB00"},
        {"42", "42", 42, "SHOTAB42"},  {"x", "42", 42, "SHOTAB42"}, // no number: the number stays
    };
    // The rows share one panel and run in order: "x" yields 42 only because the row before it
    // stored that.
    for (const auto& c : cases) {
        host::testing::UserType(hwnd, 263, c.typed);
        EXPECT_EQ(Text(263), c.shown) << c.typed;
        EXPECT_EQ(CaptureSettings.sFileNbr, c.number) << c.typed;
        // The bar runs against the number, with 99 at position 0: typing 7 puts it at 92, and 150,
        // cut to 99, puts it at 0.
        EXPECT_EQ(Bar(264), 99 - c.number) << c.typed;
        EXPECT_EQ(Text(261), c.name) << c.typed;
    }
}

TEST_F(Panel, WithNumberingOffTheNameKeepsItsEnd) {
    CaptureSettings.bNbrFiles = 0;
    CaptureSettings.sFileNbr = 3;
    std::strcpy(CaptureSettings.szOutName, "SCREENAB");
    Show();
    EXPECT_EQ(Text(261), "SCREENAB");
    EXPECT_FALSE(Enabled(263));
    EXPECT_FALSE(Enabled(264));
    // Reading must not append the stored 3 either, which would turn the name into SCREEN03.
    ReadPanel(hwnd);
    EXPECT_STREQ(CaptureSettings.szOutName, "SCREENAB");
}

TEST_F(Panel, SwitchingNumberingOnShowsShortNamesUnpaddedUntilRead) {
    CaptureSettings.bNbrFiles = 0;
    CaptureSettings.sFileNbr = 5;
    std::strcpy(CaptureSettings.szOutName, "AB");
    Show();
    host::testing::UserClick(hwnd, 262);
    EXPECT_EQ(CaptureSettings.bNbrFiles, 1u);
    EXPECT_TRUE(Enabled(263));
    EXPECT_TRUE(Enabled(264));
    EXPECT_EQ(Text(261), "AB");
    // Reading fills the name with underscores to six characters and adds two digits: "AB", "____"
    // and "05" make eight.
    ReadPanel(hwnd);
    EXPECT_STREQ(CaptureSettings.szOutName, "AB____05");

    host::testing::UserClick(hwnd, 262);
    EXPECT_EQ(CaptureSettings.bNbrFiles, 0u);
    EXPECT_FALSE(Enabled(263));
}

TEST_F(Panel, ReadPanelTakesTheTypedPathNameAndNumber) {
    Show();
    host::testing::UserType(hwnd, 260, "/tmp/pictures");
    // A number change rewrites the name from the settings, so the name comes last.
    host::testing::UserType(hwnd, 263, "5");
    host::testing::UserType(hwnd, 261, "PIC");
    ReadPanel(hwnd);
    EXPECT_STREQ(CaptureSettings.szOutPath, "/tmp/pictures");
    EXPECT_STREQ(CaptureSettings.szOutName, "PIC___05");
    EXPECT_EQ(CaptureSettings.sFileNbr, 5);
    // Eleven characters are typed and the field itself drops the last three, before any ReadPanel.
    host::testing::UserType(hwnd, 261, "TOOLONGNAME");
    EXPECT_EQ(Text(261), "TOOLONGN") << "the name field takes 8 characters";
}

// "~/" typed in the Path field is the home, and the field shows where.
TEST_F(Panel, ATildeTypedInThePathIsTheHome) {
    const char* was = std::getenv("HOME");
    // Copied before HOME is changed, since setenv may invalidate the pointer in was.
    const std::string old = was ? was : "";
    ::setenv("HOME", "/home/tester", 1);
    Show();
    host::testing::UserType(hwnd, 260, "~/shots");
    // The expansion happens on reading, which also writes the full path back into the field.
    ReadPanel(hwnd);
    EXPECT_STREQ(CaptureSettings.szOutPath, "/home/tester/shots");
    EXPECT_EQ(Text(260), "/home/tester/shots");
    ::setenv("HOME", old.c_str(), 1);
}

TEST_F(Panel, ScrollBarStepsTheNumberWithinItsRange) {
    CaptureSettings.sFileNbr = 98;
    std::strcpy(CaptureSettings.szOutName, "GLSHOT98");
    Show();
    // Line up moves the bar towards 0 and so raises the number, here from 98 to 99.
    host::testing::UserScroll(hwnd, 264, host::kScrollLineUp);
    EXPECT_EQ(CaptureSettings.sFileNbr, 99);
    EXPECT_EQ(Text(263), "99");
    EXPECT_EQ(Text(261), "GLSHOT99");
    // Already at the top, so the page step is cut off and the field is left with the same text.
    host::testing::UserScroll(hwnd, 264, host::kScrollPageUp);
    EXPECT_EQ(CaptureSettings.sFileNbr, 99);
    EXPECT_EQ(Bar(264), 0);
    // The ignore flag of the unchanged text must not swallow the next typing.
    host::testing::UserType(hwnd, 263, "250");
    EXPECT_EQ(Text(263), "99");
    // From 1, the line step reaches 0 and the page step has nowhere left to go, so the bar ends at
    // 99.
    host::testing::UserType(hwnd, 263, "1");
    host::testing::UserScroll(hwnd, 264, host::kScrollLineDown);
    host::testing::UserScroll(hwnd, 264, host::kScrollPageDown);
    EXPECT_EQ(CaptureSettings.sFileNbr, 0);
    EXPECT_EQ(Text(261), "GLSHOT00");
    EXPECT_EQ(Bar(264), 99);
}

TEST_F(Panel, CompletedSavesAdvanceTheNumberUpTo99) {
    CaptureSettings.sFileNbr = 98;
    std::strcpy(CaptureSettings.szOutName, "GLSHOT98");
    Show();
    AdvanceFileNumber(hwnd);
    host::testing::Pump();
    EXPECT_EQ(Text(263), "99");
    EXPECT_EQ(Text(261), "GLSHOT99");
    EXPECT_EQ(Bar(264), 0);
    // A further save at 99 keeps the number there; wrapping round to 00 would start reusing
    // earlier names.
    AdvanceFileNumber(hwnd);
    host::testing::Pump();
    EXPECT_EQ(CaptureSettings.sFileNbr, 99);
    EXPECT_EQ(Text(261), "GLSHOT99");

    // Changed directly in the settings without a new Show, so only the stored number is checked
    // after this.
    CaptureSettings.bNbrFiles = 0;
    CaptureSettings.sFileNbr = 4;
    AdvanceFileNumber(hwnd);
    EXPECT_EQ(CaptureSettings.sFileNbr, 4) << "numbering off: nothing advances";
}

// Numbered or dated names: the stored choice is shown, a click changes it,
// and with dated names the name and its number are of no use and disabled,
// and a completed save leaves the number where it stands.
TEST_F(Panel, NumberedOrDatedNames) {
    CaptureSettings.bDatedNames = 1;
    CaptureSettings.sFileNbr = 4;
    Show();
    EXPECT_TRUE(host::IsChecked(hwnd, 303));
    EXPECT_FALSE(host::IsChecked(hwnd, 302));
    for (std::uint16_t id : {261, 262, 263, 264})
        EXPECT_FALSE(Enabled(id)) << id;
    AdvanceFileNumber(hwnd);
    EXPECT_EQ(CaptureSettings.sFileNbr, 4);
    host::ClickButton(hwnd, 302);
    host::testing::Pump();
    EXPECT_EQ(CaptureSettings.bDatedNames, 0u);
    for (std::uint16_t id : {261, 262, 263, 264, 302, 303})
        EXPECT_TRUE(Enabled(id)) << id;
    host::ClickButton(hwnd, 303);
    host::testing::Pump();
    EXPECT_EQ(CaptureSettings.bDatedNames, 1u);
    EXPECT_FALSE(Enabled(261));
    EnablePanel(0, hwnd);
    EXPECT_FALSE(Enabled(302));
    EXPECT_FALSE(Enabled(303));
}

} // namespace
