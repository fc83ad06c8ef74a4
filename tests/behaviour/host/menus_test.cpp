// Menus, the window menu and accelerators.
#include "fixture.h"

namespace hosttest {
namespace {

std::vector<std::uint16_t> Commands() {
    std::vector<std::uint16_t> out;
    for (const Seen& s : gRec.Of(Msg::Command))
        out.push_back(LowWord(s.mp1));
    return out;
}

class MenuTest : public HostTest {
  protected:
    Hwnd OpenWithMenu() {
        Hwnd w = Open();
        bar_ = LoadMenu(w, kMenu);
        return w;
    }
    Hmenu bar_ = kNoMenu;
};

TEST_F(MenuTest, ChoosingAnItemPostsItsCommandAfterTheMenuInitialisation) {
    Hwnd w = OpenWithMenu();
    ASSERT_NE(bar_, kNoMenu);
    ASSERT_TRUE(ht::UserChooseMenuItem(w, 500, 512));
    auto inits = gRec.Of(Msg::InitMenu);
    ASSERT_EQ(inits.size(), 2u); // Options, then the PSEG Dither pull-down inside it
    EXPECT_EQ(LowWord(inits[0].mp1), 500);
    EXPECT_EQ(LowWord(inits[1].mp1), 510);
    EXPECT_NE(inits[1].mp2, 0u);
    EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{512}));
    auto cmd = gRec.Of(Msg::Command);
    EXPECT_EQ(LowWord(cmd[0].mp2), kSourceMenu);
}

TEST_F(MenuTest, ItemsAreFoundByIdInPulldownsForEnablingAndChecking) {
    Hwnd w = OpenWithMenu();
    EXPECT_FALSE(IsMenuItemEnabled(bar_, 590)); // disabled in the template
    EXPECT_FALSE(ht::UserChooseMenuItem(w, 500, 590));
    ASSERT_TRUE(EnableMenuItem(bar_, 590, true));
    EXPECT_TRUE(ht::UserChooseMenuItem(w, 500, 590));

    ASSERT_TRUE(CheckMenuItem(bar_, 511, true));
    EXPECT_TRUE(IsMenuItemChecked(bar_, 511));
    ht::UserChooseMenuItem(w, 500, 511); // a click does not change the mark
    EXPECT_TRUE(IsMenuItemChecked(bar_, 511));
    EXPECT_FALSE(CheckMenuItem(bar_, 999, true));

    // a disabled pull-down cannot be opened at all
    ASSERT_TRUE(EnableMenuItem(bar_, 500, false));
    gRec.seen.clear();
    EXPECT_FALSE(ht::UserChooseMenuItem(w, 500, 501));
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(gRec.Of(Msg::InitMenu).empty());
}

TEST_F(MenuTest, InitMenuHandleReachesItemsOfThatPulldown) {
    Hwnd w = OpenWithMenu();
    ht::UserOpenPulldown(w, 400);
    auto inits = gRec.Of(Msg::InitMenu);
    ASSERT_EQ(inits.size(), 1u);
    Hmenu grab = ParamHandle<Hmenu>(inits[0].mp2);
    EXPECT_TRUE(EnableMenuItem(grab, 402, false));
    EXPECT_FALSE(IsMenuItemEnabled(bar_, 402));
    EXPECT_FALSE(EnableMenuItem(grab, 511, false)); // not in this pull-down
    EXPECT_EQ(MenuItemCount(grab), 4);
    EXPECT_EQ(MenuItemIdAt(grab, 2), 0); // the separator
    EXPECT_EQ(MenuItemIdAt(grab, 3), 410);
}

// A menu's handle dies with its window: kept past it, it reaches no menu,
// not even one that the toolkit made in the same place since.
TEST_F(MenuTest, AHandleKeptPastItsMenuReachesNoOther) {
    Hwnd w = OpenWithMenu();
    const Hmenu gone = bar_;
    const Hmenu goneSys = WindowMenu(w);
    DestroyWindow(w);
    window_ = kNoWindow;
    ht::Pump();
    OpenWithMenu();
    ASSERT_NE(bar_, kNoMenu);
    EXPECT_NE(bar_, gone);
    for (Hmenu stale : {gone, goneSys}) {
        EXPECT_EQ(MenuItemCount(stale), 0);
        EXPECT_FALSE(EnableMenuItem(stale, 590, true));
        EXPECT_FALSE(AppendMenuItem(stale, 401, "~Grab"));
    }
    EXPECT_FALSE(IsMenuItemEnabled(bar_, 590));
}

TEST_F(MenuTest, WindowMenuHasTheStandardItemsAndTakesTheProgramsOwn) {
    Hwnd w = OpenWithMenu();
    Hmenu sys = WindowMenu(w);
    ASSERT_NE(sys, kNoMenu);
    std::vector<int> ids;
    for (int i = 0; i < MenuItemCount(sys); ++i)
        ids.push_back(MenuItemIdAt(sys, i));
    EXPECT_EQ(ids, (std::vector<int>{kWindowCmdRestore, kWindowCmdMove, kWindowCmdSize,
                                     kWindowCmdMinimise, kWindowCmdMaximise, 0, kWindowCmdClose}));
    // removing position 2, then what is at 3 after that, takes Size and Maximise
    DeleteMenuItemAt(sys, 2);
    DeleteMenuItemAt(sys, 3);
    AppendMenuSeparator(sys);
    AppendMenuItem(sys, 401, "~Grab\t<PrintScreen>");
    AppendMenuItem(sys, 402, "~Stop Grabbing");
    ids.clear();
    for (int i = 0; i < MenuItemCount(sys); ++i)
        ids.push_back(MenuItemIdAt(sys, i));
    EXPECT_EQ(ids, (std::vector<int>{kWindowCmdRestore, kWindowCmdMove, kWindowCmdMinimise, 0,
                                     kWindowCmdClose, 0, 401, 402}));

    ASSERT_TRUE(ht::UserWindowMenu(w, 401)); // opened by a right click on the background
    auto inits = gRec.Of(Msg::InitMenu);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(LowWord(inits[0].mp1), kWindowMenuId);
    EXPECT_EQ(ParamHandle<Hmenu>(inits[0].mp2), sys);
    EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{401}));

    gRec.seen.clear();
    ASSERT_TRUE(ht::UserWindowMenu(w, kWindowCmdClose));
    EXPECT_EQ(gRec.Of(Msg::Close).size(), 1u);
    // the test procedure leaves the close to default processing, which cancels
    EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{kCommandCancel}));
}

std::vector<int> Ids(Hmenu menu) {
    std::vector<int> ids;
    for (int i = 0; i < MenuItemCount(menu); ++i)
        ids.push_back(MenuItemIdAt(menu, i));
    return ids;
}

// Deleting by id takes that item wherever it sits, in any order, and nothing else.
TEST_F(MenuTest, ItemsAreDeletedByIdWhereverTheySit) {
    Hwnd w = OpenWithMenu();
    Hmenu sys = WindowMenu(w);
    ASSERT_TRUE(DeleteMenuItem(sys, kWindowCmdMaximise));
    ASSERT_TRUE(DeleteMenuItem(sys, kWindowCmdSize));
    EXPECT_FALSE(DeleteMenuItem(sys, kWindowCmdSize)); // gone already
    EXPECT_FALSE(DeleteMenuItem(sys, 0));              // a separator has no id
    EXPECT_EQ(Ids(sys), (std::vector<int>{kWindowCmdRestore, kWindowCmdMove, kWindowCmdMinimise, 0,
                                          kWindowCmdClose}));

    // In a pull-down of a pull-down: 512 goes, its neighbour stays and still works.
    ASSERT_TRUE(DeleteMenuItem(bar_, 512));
    EXPECT_FALSE(EnableMenuItem(bar_, 512, true));
    EXPECT_FALSE(ht::UserChooseMenuItem(w, 500, 512));
    EXPECT_TRUE(ht::UserChooseMenuItem(w, 500, 511));
    EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{511}));
    EXPECT_FALSE(DeleteMenuItem(bar_, 999));
}

TEST_F(MenuTest, AcceleratorsWorkFromAnyControl) {
    Hwnd w = OpenWithMenu();
    SetFocus(WindowFromId(w, kName));
    struct Row {
        VirtualKey key;
        char ch;
        std::uint16_t mods;
        bool fires;
    } rows[] = {
        {kVkNone, 'x', kCharAlt, true},
        {kVkNone, 'X', kCharAlt | kCharShift, true},
        {kVkF3, 0, 0, true},
        {kVkNone, 'x', 0, false},      // plain x is typed into the field
        {kVkF3, 0, kCharShift, false}, // another key combination
    };
    for (const Row& r : rows) {
        gRec.seen.clear();
        ht::UserKey(w, r.key, r.ch, r.mods);
        auto cmds = gRec.Of(Msg::Command);
        if (r.fires) {
            ASSERT_EQ(cmds.size(), 1u) << r.ch << r.key;
            EXPECT_EQ(LowWord(cmds[0].mp1), 410);
            EXPECT_EQ(LowWord(cmds[0].mp2), kSourceAccelerator);
        } else {
            EXPECT_TRUE(cmds.empty()) << r.ch << r.key;
        }
    }
    EXPECT_EQ(ht::TextOf(w, kName), "FIRSTx");
}

} // namespace
} // namespace hosttest
