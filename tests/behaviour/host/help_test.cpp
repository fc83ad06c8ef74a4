// The help manager: library file, F1 through the subtable, errors.
#include "fixture.h"

#include "host/help.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace hosttest {
namespace {

// Pairs a control or menu item id with a help panel. Name and number share panel 10, and kNbr
// points at 77, which the library written in SetUp lacks, to provoke an error. Radio buttons are
// left out so that F1 on them falls back to panel 256.
constexpr HelpItem kItems[] = {{kName, 10}, {kNumber, 10}, {kNbr, 77}, {401, 401}};
constexpr HelpSubtable kSub{5001, kItems};
constexpr HelpWindow kWindows[] = {{256, &kSub, 256}};
constexpr HelpTable kTable{5000, kWindows};

class HelpTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        // The process id keeps test processes running at the same time from overwriting each
        // other's library. The stream closes when SetUp returns, so the text is on file before a
        // test calls Make.
        path_ = ::testing::TempDir() + "host_help_" + std::to_string(getpid()) + ".hlp";
        std::ofstream out(path_);
        out << "# a comment before the first panel\n"
               ":panel 256 General help\nThe panel as a whole.\n\n- an item\n"
               ":panel 10 Name\nWhat the name field does.\n"
               ":panel 10 Name again\nNever shown: the first panel of a number counts.\n"
               ":panel 401 Grab\nTakes a picture.\n";
    }
    void TearDown() override {
        // The help instance goes before the base class destroys the window it may be associated
        // with.
        if (help_) DestroyHelpInstance(help_);
        std::remove(path_.c_str());
        HostTest::TearDown();
    }
    // Keeps the instance in help_ for TearDown to destroy, so calling it again without destroying
    // the first would lose that handle. The error code is copied out because init ends with this
    // call.
    Hhelp Make(const char* library, std::uint32_t* rc) {
        HelpInit init;
        init.table = &kTable;
        init.windowTitle = "Test Help Window";
        init.library = library;
        help_ = CreateHelpInstance(Initialize(), &init);
        *rc = init.returnCode;
        return help_;
    }
    std::string path_;
    Hhelp help_ = kNoHelp;
};

std::vector<std::uint32_t> HelpErrors() {
    std::vector<std::uint32_t> out;
    for (const Seen& s : gRec.Of(Msg::HelpError))
        out.push_back(static_cast<std::uint32_t>(s.mp1));
    return out;
}

TEST_F(HelpTest, MissingOrEmptyLibraryGivesAnInstanceWithAnErrorCode) {
    std::uint32_t rc = 0;
    EXPECT_NE(Make("/nonexistent/NOPE.HLP", &rc), kNoHelp);
    EXPECT_EQ(rc, kHelpErrorNoLibrary);
    // Make is about to overwrite help_, so the first instance has to be released here. It exists
    // even though its library was not found.
    DestroyHelpInstance(help_);
    // The temporary stream truncates the good library and closes at the end of the statement, so
    // Make reads just this line.
    std::ofstream(path_) << "no panel line at all\n";
    Make(path_.c_str(), &rc);
    EXPECT_EQ(rc, kHelpErrorBadLibrary);
}

TEST_F(HelpTest, F1ShowsThePanelOfTheFocusedControlOrTheExtendedPanel) {
    Hwnd w = Open();
    std::uint32_t rc = 1;
    Make(path_.c_str(), &rc);
    ASSERT_EQ(rc, kHelpErrorNone);
    ASSERT_TRUE(AssociateHelpInstance(help_, w));
    struct Row {
        std::uint16_t focus;
        std::uint16_t shown;
    } rows[] = {{kName, 10}, {kNumber, 10}, {kRadioA, 256}};
    for (const Row& r : rows) {
        SetFocus(WindowFromId(w, r.focus));
        ht::UserKey(w, kVkF1);
        EXPECT_EQ(ShownHelpPanel(help_), r.shown) << r.focus;
    }
    // Checked before the kNbr step, which shows that the fallback for kRadioA is not reported as
    // an error.
    EXPECT_TRUE(HelpErrors().empty());
    // a subtable entry whose panel the library lacks is reported to the window
    SetFocus(WindowFromId(w, kNbr));
    ht::UserKey(w, kVkF1);
    EXPECT_EQ(HelpErrors(), (std::vector<std::uint32_t>{kHelpErrorNoPanel}));
}

TEST_F(HelpTest, F1OnAHighlightedMenuItemShowsItsPanel) {
    Hwnd w = Open();
    LoadMenu(w, kMenu);
    std::uint32_t rc = 1;
    Make(path_.c_str(), &rc);
    AssociateHelpInstance(help_, w);
    // Asks for help on item 401 inside pull-down 400; the subtable maps that id to panel 401.
    ASSERT_TRUE(ht::UserMenuHelp(w, 400, 401));
    EXPECT_EQ(ShownHelpPanel(help_), 401);
    EXPECT_TRUE(gRec.Of(Msg::Command).empty()); // asking for help does not choose the item
}

TEST_F(HelpTest, DisplayRequests) {
    Hwnd w = Open();
    std::uint32_t rc = 1;
    Make(path_.c_str(), &rc);
    AssociateHelpInstance(help_, w);
    EXPECT_TRUE(DisplayHelpPanel(help_, 401));
    EXPECT_EQ(ShownHelpPanel(help_), 401);
    EXPECT_TRUE(DisplayHelpContents(help_));
    EXPECT_EQ(ShownHelpPanel(help_), kHelpContentsShown);
    EXPECT_TRUE(DisplayHelpOnHelp(help_));
    EXPECT_EQ(ShownHelpPanel(help_), kHelpOnHelpShown);
    // The library has no panel 905, so the request returns false and also sends the window one
    // HelpError message.
    EXPECT_FALSE(DisplayHelpPanel(help_, 905));
    EXPECT_EQ(HelpErrors(), (std::vector<std::uint32_t>{kHelpErrorNoPanel}));
    DestroyHelpInstance(help_);
    EXPECT_FALSE(DisplayHelpPanel(help_, 401)); // a destroyed instance does nothing
    // Reset by hand so that TearDown does not destroy the same instance a second time.
    help_ = kNoHelp;
}

} // namespace
} // namespace hosttest
