// The main window: its initialisation, commands and menus.
#include "host/module.h"
#include "host/profile.h"
#include "shell_fixture.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ProfileText() {
    std::ifstream in(host::ProfileDirectory() + "/GLIMMET.INI", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(MainWindow, InitialisationBuildsTheWindowAndSwitchesPrintScreenOff) {
    Create();
    std::string title(64, '\0');
    title.resize(host::GetWindowText(hwnd, title.data(), title.size()));
    // A display deeper than 8 bits is captured at 24 bits, and the title says so.
    const bool deep = host::QuerySystemValue(host::SystemValue::ColourBits) > 8;
    EXPECT_EQ(title, deep ? "Glimmet  (24 bit RGB)" : "Glimmet");
    EXPECT_TRUE(host::IsWindowVisible(hwnd));
    EXPECT_EQ(host::QuerySystemValue(host::SystemValue::PrintScreen), 0);
    EXPECT_EQ(StateOf(hwnd).lSavedPrintScreen, 1);
    EXPECT_NE(Bar(), host::kNoMenu);

    // The window menu without its size and maximise items, with Grab and Stop.
    const host::Hmenu menu = host::WindowMenu(hwnd);
    const int expected[] = {host::kWindowCmdRestore,
                            host::kWindowCmdMove,
                            host::kWindowCmdMinimise,
                            0,
                            host::kWindowCmdClose,
                            0,
                            401,
                            402};
    ASSERT_EQ(host::MenuItemCount(menu), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(host::MenuItemIdAt(menu, i), expected[i]) << i;

    host::testing::UserType(hwnd, 261, "ABCDEFGHIJ");
    EXPECT_EQ(host::testing::TextOf(hwnd, 261), "ABCDEFGH");
}

TEST_F(MainWindow, TwentyFourBitCaptureNamesItselfInTheTitle) {
    CaptureSettings.b24Bit = 1;
    Create();
    char title[64];
    host::GetWindowText(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Glimmet  (24 bit RGB)");
    EXPECT_STREQ(szCaption, "Glimmet  (24 bit RGB)");
}

TEST_F(MainWindow, GrabAndStopFollowTheBusyStateInBothMenus) {
    Create();
    for (std::uint32_t ready : {0u, 1u}) {
        bReady = ready;
        host::testing::UserOpenPulldown(hwnd, 400);
        EXPECT_EQ(host::IsMenuItemEnabled(Bar(), 401), ready == 1) << ready;
        EXPECT_EQ(host::IsMenuItemEnabled(Bar(), 402), ready == 0) << ready;
        host::testing::UserWindowMenu(hwnd, 0);
        EXPECT_EQ(host::IsMenuItemEnabled(host::WindowMenu(hwnd), 401), ready == 1) << ready;
        EXPECT_EQ(host::IsMenuItemEnabled(host::WindowMenu(hwnd), 402), ready == 0) << ready;
    }
    bReady = 0;
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 400, 402));
    EXPECT_EQ(bStopSaving, 1u);
    bReady = 1;
}

TEST_F(MainWindow, DitherAndPriorityChoicesAreCheckedAlone) {
    Create();
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 513));
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 522));
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 532));
    EXPECT_EQ(CaptureSettings.sDitherSize, DitherSize::Eight);
    EXPECT_EQ(CaptureSettings.sDitherMatrix, DitherPattern::Circle);
    EXPECT_EQ(CaptureSettings.iPriority, Priority::Normal);
    host::testing::UserOpenPulldown(hwnd, 510);
    host::testing::UserOpenPulldown(hwnd, 530);
    for (std::uint16_t id : {511, 512, 513, 520, 521, 522, 523, 531, 532})
        EXPECT_EQ(host::IsMenuItemChecked(Bar(), id), id == 513 || id == 522 || id == 532) << id;
}

TEST_F(MainWindow, EnterAndEscKeepTheWindowAndF3AltXAndExitCloseIt) {
    Create();
    const struct {
        const char* what;
        host::VirtualKey key;
        char ch;
        std::uint16_t modifiers;
        bool closes;
    } keys[] = {
        {"Enter", host::kVkNewline, 0, 0, false},
        {"Esc", host::kVkEsc, 0, 0, false},
        {"keypad Enter", host::kVkEnter, 0, 0, false},
        {"F3", host::kVkF3, 0, 0, true},
        {"Alt+X", host::kVkNone, 'X', host::kCharAlt, true},
        {"Alt+x", host::kVkNone, 'x', host::kCharAlt, true},
    };
    for (const auto& k : keys) {
        host::SetSystemValue(host::SystemValue::PrintScreen, 0);
        host::testing::UserKey(hwnd, k.key, k.ch, k.modifiers);
        // Closing gives the host its Print Screen action back.
        EXPECT_EQ(host::QuerySystemValue(host::SystemValue::PrintScreen), k.closes ? 1 : 0)
            << k.what;
        EXPECT_TRUE(host::IsWindowVisible(hwnd)) << k.what;
    }
    host::SetSystemValue(host::SystemValue::PrintScreen, 0);
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 400, 410));
    EXPECT_EQ(host::QuerySystemValue(host::SystemValue::PrintScreen), 1);
    host::SetSystemValue(host::SystemValue::PrintScreen, 0);
    EXPECT_TRUE(host::testing::UserWindowMenu(hwnd, host::kWindowCmdClose));
    EXPECT_EQ(host::QuerySystemValue(host::SystemValue::PrintScreen), 1);
}

TEST_F(MainWindow, DefaultsAndLoadOptionsRefillAndReenableThePanel) {
    // A profile with page-segment output off.
    CaptureSettings.bSavePSEG = 0;
    std::strcpy(CaptureSettings.szOutName, "PROFIL00");
    SaveSettings();
    Create();
    host::testing::UserClick(hwnd, 280);
    ASSERT_EQ(CaptureSettings.bSavePSEG, 1u);
    ASSERT_TRUE(Enabled(281));
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 591));
    EXPECT_EQ(CaptureSettings.bSavePSEG, 0u);
    for (std::uint16_t id : {281, 282, 283})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(host::testing::TextOf(hwnd, 261), "PROFIL00");

    // Defaults: the built-in ones, and over them those the install ships
    // (the user's own host file wins over the build tree's); the profile
    // stays as it was.
    std::ofstream(config + "/glimmet-host.ini") << "[glimsnap]\nbSaveClip=1\nbSaveBMP=0\n";
    const std::string profile = ProfileText();
    CaptureSettings.Partial = GrabMode::Partial;
    CaptureSettings.bSaveClip = 0;
    CaptureSettings.bSaveBMP = 1;
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 501));
    EXPECT_EQ(CaptureSettings.Partial, GrabMode::FullScreen);
    EXPECT_TRUE(host::IsChecked(hwnd, 265));
    EXPECT_TRUE(host::IsChecked(hwnd, 290));
    EXPECT_FALSE(host::IsChecked(hwnd, 270));
    EXPECT_EQ(host::testing::TextOf(hwnd, 261), "GLSHOT00");
    EXPECT_EQ(ProfileText(), profile);
}

// The item shows whether the entry is there, and choosing it writes the
// entry or removes it, at once.
TEST_F(MainWindow, StartAtLoginWritesOrRemovesTheAutostartEntry) {
    Create();
    const std::string entry = config + "/autostart/glimsnap.desktop";
    for (const bool there : {false, true, false}) {
        host::testing::UserOpenPulldown(hwnd, 500);
        EXPECT_EQ(host::IsMenuItemChecked(Bar(), 540), there);
        EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 540));
        EXPECT_EQ(std::filesystem::exists(entry), !there);
    }
    std::ifstream in(entry);
    std::string exec;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Exec=", 0) == 0) exec = line;
    EXPECT_EQ(exec, "Exec=" + host::ExecutableFile() + " /MIN");
    EXPECT_TRUE(host::testing::Boxes().empty());

    // An entry that cannot be written is told, the window going on.
    std::filesystem::remove(entry);
    std::filesystem::remove(config + "/autostart");
    std::ofstream(config + "/autostart") << "in the way";
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 540));
    ASSERT_EQ(host::testing::Boxes().size(), 1u);
    EXPECT_NE(host::testing::Boxes()[0].text.find("Start at login"), std::string::npos);
}

TEST_F(MainWindow, SaveOptionsTakesThePanelIntoTheProfile) {
    Create();
    host::testing::UserType(hwnd, 261, "KEEPME");
    EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 590));
    EXPECT_TRUE(host::testing::Boxes().empty());
    CaptureSettings = Settings{};
    LoadSettings();
    EXPECT_STREQ(CaptureSettings.szOutName, "KEEPME00");
}

// A save that cannot be made is told with the file and the reason, and the
// old profile stays as it was.
TEST_F(MainWindow, SaveOptionsThatCannotBeMadeIsToldAndKeepsTheOldProfile) {
    const std::string profile = config + "/GLIMMET.INI";
    const struct {
        const char* what;
        std::string setup;
        std::string reason;
        const char* keptName;       // what the profile still gives
        const char* path = nullptr; // the directory shown in the panel, when one is
    } rows[] = {
        {"read-only profile",
         "printf '[GLIMMET]\\nszOutName=OLDNAME0\\n' >'" + profile + "' && chmod 444 '" + profile +
             "'",
         "it is read-only", "OLDNAME0"},
        {"a directory in the way", "mkdir '" + profile + "'", std::strerror(EISDIR), "GLSHOT00"},
        // Too large to be a profile: it is not read, so the defaults stand, and stays.
        {"a profile too large",
         "printf '[GLIMMET]\\nszOutName=OLDNAME0\\n' >'" + profile + "' && truncate -s " +
             std::to_string(host::kProfileSizeLimit + 1) + " '" + profile + "'",
         "it is larger than 1 MiB, too large for a profile", "GLSHOT00"},
        // A line the profile cannot hold: nothing of the save is written.
        {"a line break in the directory",
         "printf '[GLIMMET]\\nszOutName=OLDNAME0\\n' >'" + profile + "'",
         "the value of szOutPath holds a line break, which the profile cannot keep", "OLDNAME0",
         "/tmp/two\nlines"},
    };
    Create();
    for (const auto& row : rows) {
        std::system(("rm -rf '" + profile + "'").c_str());
        ASSERT_EQ(std::system(row.setup.c_str()), 0) << row.what;
        host::testing::ClearBoxes();
        if (row.path) {
            std::strcpy(CaptureSettings.szOutPath, row.path);
            ShowSettings(hwnd);
        }
        host::testing::UserType(hwnd, 261, "KEEPME");
        EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 500, 590)) << row.what;
        auto& boxes = host::testing::Boxes();
        ASSERT_EQ(boxes.size(), 1u) << row.what;
        EXPECT_EQ(boxes[0].text,
                  "The options could not be saved to " + profile + ": " + row.reason);
        EXPECT_STREQ(boxes[0].title.c_str(), szCaption);
        EXPECT_EQ(boxes[0].style,
                  host::kBoxCancel | host::kBoxIconExclamation | host::kBoxMoveable);
        CaptureSettings = Settings{};
        LoadSettings();
        EXPECT_STREQ(CaptureSettings.szOutName, row.keptName) << row.what;
    }
}

TEST_F(MainWindow, MinimisingReadsThePanelAndHidesTwoLabels) {
    Create();
    host::testing::UserType(hwnd, 260, "/tmp/minimised");
    host::MinimiseWindow(hwnd);
    host::testing::Pump();
    EXPECT_EQ(StateOf(hwnd).bMinimized, 1u);
    EXPECT_STREQ(CaptureSettings.szOutPath, "/tmp/minimised");
    EXPECT_FALSE(host::IsWindowVisible(host::WindowFromId(hwnd, 310)));
    EXPECT_FALSE(host::IsWindowVisible(host::WindowFromId(hwnd, 320)));
    host::RestoreWindow(hwnd);
    host::testing::Pump();
    EXPECT_EQ(StateOf(hwnd).bMinimized, 0u);
    EXPECT_TRUE(host::IsWindowVisible(host::WindowFromId(hwnd, 310)));
    EXPECT_TRUE(host::IsWindowVisible(host::WindowFromId(hwnd, 320)));
}

TEST_F(MainWindow, StartingMinimisedStaysMinimised) {
    CaptureSettings.bStartMin = 1;
    Create();
    EXPECT_EQ(StateOf(hwnd).bMinimized, 1u);
    EXPECT_TRUE(host::IsWindowMinimised(hwnd));
}

// Print Screen posts the grab request whether or not the Grab item can be chosen.
TEST_F(MainWindow, GrabWithoutAnOutputWarnsEvenWhileBusy) {
    CaptureSettings.bSaveBMP = 0;
    Create();
    for (std::uint32_t ready : {1u, 0u}) {
        bReady = ready;
        host::testing::ClearBoxes();
        if (ready)
            EXPECT_TRUE(host::testing::UserChooseMenuItem(hwnd, 400, 401));
        else
            host::PostMessage(hwnd, host::kAppMessageBase + 1, 0, 0);
        host::testing::Pump();
        ASSERT_EQ(host::testing::Boxes().size(), 1u) << ready;
        const host::BoxRequest& box = host::testing::Boxes()[0];
        EXPECT_EQ(box.text,
                  "At least one output format should be selected before grabbing an image!");
        EXPECT_EQ(box.title, "Glimmet Warning");
        EXPECT_EQ(box.owner, hwnd);
        EXPECT_EQ(box.style, host::kBoxCancel | host::kBoxMoveable);
        EXPECT_EQ(bReady, ready);
    }
    bReady = 1;
}

} // namespace
