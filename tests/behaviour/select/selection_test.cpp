// The partial-screen selection driven as a user drives it: Print Screen, the
// pointer and its buttons, Enter and Esc through the hot-key library, on the
// simulated desktop. After every way out the screen shows nothing of the
// figures, the pointer is back and the library out of selection mode.
#include "select_fixture.h"

#include <dirent.h>

#include <cstdio>

namespace {

using host::kVkEsc;
using host::kVkNewline;
using host::kVkPrintScreen;

// The one BMP file in a directory ("" when there is none or several).
std::string OnlyBmp(const std::string& dir) {
    std::string found;
    int count = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".BMP") {
                found = dir + "/" + name;
                ++count;
            }
        }
        ::closedir(d);
    }
    return count == 1 ? found : "";
}

TEST_F(Selection, TheFirstSelectionOffersTheWholeScreenWithItsSize) {
    for (const std::int32_t depth : {24, 8}) {
        SCOPED_TRACE(depth);
        DropWindow();
        UseScreen(depth);
        Create();
        if (hmodHook == host::kNoModule)
            HookPrintScreen();
        else
            HOTWNDHANDLE(hwnd.v);
        host::sim::SetPointerPos({300, 200});
        Grab({[&] {
                  EXPECT_EQ(Readout(), "800,600");
                  EXPECT_TRUE(BoxShown({0, 0}, {799, 599}));
                  EXPECT_EQ(host::sim::PointerShown(), host::kNoPointer) << "the pointer shows";
                  EXPECT_TRUE(Drawn({300, 10}) && Drawn({300, 585}) && Drawn({10, 200}));
                  EXPECT_FALSE(Drawn({400, 300}));
                  const host::sim::Picture& shown = host::sim::Lock().overlay;
                  if (depth == 8) {
                      // Short dashes along the pointer's column and row, the
                      // pels between them left as they were.
                      EXPECT_FALSE(Drawn({300, 14}) || Drawn({14, 200}));
                  } else {
                      // White and black dashes, 4 pels each from the edge.
                      EXPECT_EQ(shown.At(300, 10), 0xFFFFFFu);
                      EXPECT_EQ(shown.At(300, 14), 0u);
                      EXPECT_EQ(shown.At(14, 200), 0u);
                      EXPECT_EQ(shown.At(17, 200), 0xFFFFFFu);
                  }
              },
              Key(kVkNewline)});
        ExpectCleanExit();
        ExpectRegion(0, 0, 799, 599);
        EXPECT_TRUE(Left(GrabReady));
        HandleLeft();
        WaitForSave();
        const std::string file = OnlyBmp(out);
        const BmpPicture bmp = ReadBmp(file);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        EXPECT_EQ(bmp.width, 800);
        EXPECT_EQ(bmp.height, 600);
        std::remove(file.c_str());
    }
}

TEST_F(Selection, ADragEitherWayGivesTheSameRegionAndOnlyThatRectangleIsSaved) {
    Start();
    const struct {
        host::Point from, to;
    } cases[] = {{{10, 10}, {109, 59}}, {{109, 59}, {10, 10}}, {{10, 59}, {109, 10}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + "," + std::to_string(c.from.y));
        Grab(
            {Move(c.from), Down(1), Move({60, 30}), Move(c.to),
             [&] {
                 EXPECT_EQ(Readout(), "100,50");
                 EXPECT_TRUE(BoxShown(c.from, c.to));
                 EXPECT_FALSE(Drawn({0, 300}) || Drawn({799, 300})) << "the old box is still there";
             },
             Up(1), Key(kVkNewline)});
        ExpectCleanExit();
        ExpectRegion(10, 10, 109, 59);
        HandleLeft();
        WaitForSave();
        const std::string file = OnlyBmp(out);
        const BmpPicture bmp = ReadBmp(file);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        ASSERT_EQ(bmp.width, 100);
        ASSERT_EQ(bmp.height, 50);
        int wrong = 0;
        for (std::int32_t y = 0; y < 50; ++y)
            for (std::int32_t x = 0; x < 100; ++x)
                wrong += bmp.Colour(x, y) != host::sim::PelAt(10 + x, 10 + y);
        EXPECT_EQ(wrong, 0) << "pels of the BMP that are not the screen's";
        std::remove(file.c_str());
    }
}

// Input that comes faster than it is handled (a busy machine, a scripted
// drag) is taken where the pointer was at each event, not where it is by the
// time the selection reads it.
TEST_F(Selection, ADragThatComesInOneBurstStartsWhereItWasPressed) {
    Start();
    Grab({Move({10, 10}),
          [] {
              host::sim::ButtonDown(1);
              host::sim::MovePointer({60, 30});
              host::sim::MovePointer({109, 59});
              host::sim::ButtonUp(1);
              host::sim::MovePointer({400, 300}); // on, before any of it is handled
          },
          [&] { EXPECT_EQ(Readout(), "100,50"); }, Key(kVkNewline)});
    ExpectCleanExit();
    ExpectRegion(10, 10, 109, 59);
    HandleLeft();
    WaitForSave();
}

TEST_F(Selection, ABoxOfNoAreaGrabsNothing) {
    Start();
    const struct {
        host::Point from, to;
        const char* readout;
    } cases[] = {
        {{50, 50}, {50, 50}, "0,0"}, // pressed and released without moving
        {{10, 10}, {60, 10}, "51,1"},
        {{10, 10}, {10, 40}, "1,31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readout);
        Grab({Move(c.from), Down(1), Move(c.to), [&] { EXPECT_EQ(Readout(), c.readout); }, Up(1),
              Key(kVkNewline)});
        ExpectCleanExit();
        EXPECT_EQ(bReady, 1u) << "the program is not ready again";
        EXPECT_FALSE(Left(GrabReady));
        ExpectRegion(0, 0, 799, 599);
        HandleLeft();
        EXPECT_EQ(OnlyBmp(out), "");
    }
}

TEST_F(Selection, TheRightButtonMovesTheBoxOnlyFromInsideItAndKeepsTheReadout) {
    Start();
    const struct {
        host::Point press;
        bool moves;
    } cases[] = {
        {{9, 30}, false}, {{110, 30}, false}, {{50, 60}, false}, {{50, 9}, false},
        {{10, 30}, true}, {{109, 59}, true},  {{50, 30}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.press.x) + "," + std::to_string(c.press.y));
        const host::Point to{c.press.x + 30, c.press.y + 20};
        Grab(Then(Drag({10, 10}, {109, 59}, 1),
                  {Move(c.press), Down(2), Move({c.press.x + 10, c.press.y + 5}), Move(to),
                   [&] {
                       EXPECT_EQ(Readout(), "100,50");
                       if (c.moves)
                           EXPECT_TRUE(BoxShown({40, 30}, {139, 79}));
                       else
                           EXPECT_TRUE(BoxShown({10, 10}, {109, 59}));
                   },
                   Up(2), Move({300, 300}), Key(kVkNewline)}));
        ExpectCleanExit();
        if (c.moves)
            ExpectRegion(40, 30, 139, 79);
        else
            ExpectRegion(10, 10, 109, 59);
        HandleLeft();
        WaitForSave();
        std::remove(OnlyBmp(out).c_str());
    }
}

TEST_F(Selection, PrintScreenTheGrabCommandAndDoubleClicksDuringASelectionDoNothing) {
    Start();
    const auto twice = [](std::uint16_t button, host::Point at) {
        return [button, at] {
            host::sim::SetPointerPos(at);
            host::InputEvent e;
            e.kind = host::InputKind::ButtonDouble;
            e.button = button;
            e.position = at;
            host::DeliverInputEvent(e, &host::PostMessage);
        };
    };
    Grab(Then(Drag({10, 10}, {109, 59}, 1),
              {Key(kVkPrintScreen),
               // The Grab command (its menu item is disabled meanwhile, its
               // accelerator is not).
               [&] {
                   host::PostMessage(hwnd, host::Msg::Command, host::MakeParam(kCmdGrab, 0),
                                     host::MakeParam(host::kSourceAccelerator, 0));
               },
               twice(1, {300, 300}), Up(1), twice(2, {50, 30}), Move({90, 60}), Up(2),
               [&] {
                   EXPECT_EQ(host::sim::Lock().taken, 1);
                   EXPECT_TRUE(BoxShown({10, 10}, {109, 59}));
                   EXPECT_EQ(Readout(), "100,50");
               },
               Key(kVkNewline)}));
    ExpectCleanExit();
    ExpectRegion(10, 10, 109, 59);
    EXPECT_FALSE(Left(GrabRequest));
    HandleLeft();
    WaitForSave();
    host::testing::Pump();
    EXPECT_EQ(host::sim::Lock().taken, 1) << "a second grab started";
    EXPECT_TRUE(Exists(File("GLSHOT00.BMP")));
    EXPECT_FALSE(Exists(File("GLSHOT01.BMP")));
}

TEST_F(Selection, EscCancelsAndNothingIsSaved) {
    Start();
    Grab(Then(Drag({10, 10}, {109, 59}, 1), {Key(kVkEsc)}));
    ExpectCleanExit();
    EXPECT_EQ(bReady, 1u);
    EXPECT_FALSE(Left(GrabReady));
    HandleLeft();
    EXPECT_EQ(OnlyBmp(out), "");
    // The next selection offers the box of the last grab, not the cancelled one.
    Grab({[&] { EXPECT_TRUE(BoxShown({0, 0}, {799, 599})); }, Key(kVkEsc)});
    ExpectCleanExit();
}

TEST_F(Selection, ThePointerIsHiddenMeanwhileAndThePointerShownBeforeComesBack) {
    Start();
    for (const host::Hptr before : {host::kDesktopPointer, host::kNoPointer}) {
        SCOPED_TRACE(before.v);
        host::SetDesktopPointer(before);
        Grab({Move({20, 20}), [] { EXPECT_EQ(host::sim::PointerShown(), host::kNoPointer); },
              Key(kVkEsc)});
        EXPECT_EQ(host::sim::PointerShown(), before);
        EXPECT_EQ(host::sim::Lock().pointerAtRelease, before)
            << "not shown again before the lock ended";
    }
}

TEST_F(Selection, ExitDuringASelectionEndsItAndClosesTheProgram) {
    Start();
    Grab(Then(Drag({10, 10}, {109, 59}, 1), {[&] {
                  host::PostMessage(hwnd, host::Msg::Command, host::MakeParam(kCmdExit, 0),
                                    host::MakeParam(host::kSourceMenu, 0));
              }}));
    ExpectCleanExit();
    EXPECT_TRUE(Left(host::Msg::Close));
    EXPECT_FALSE(Left(GrabReady));
    // The program's loop takes the close: the bitmap goes and the quit follows.
    for (const host::QueuedMsg& m : left)
        host::DispatchMessage(m);
    bool quit = false;
    host::QueuedMsg m;
    while (!quit && host::PeekMessage(&m))
        quit = m.msg == host::Msg::Quit;
    EXPECT_TRUE(quit) << "the program does not end";
    EXPECT_EQ(CaptureBitmap.hbmCapture, host::kNoBitmap);
    EXPECT_EQ(OnlyBmp(out), "");
}

TEST_F(Selection, TheQuitMessageEndsTheSelectionAndIsPassedOn) {
    Start();
    Grab(Then(Drag({10, 10}, {109, 59}, 1), {[] { host::PostQuitMessage(); }}));
    ExpectCleanExit();
    EXPECT_TRUE(Left(host::Msg::Quit));
    EXPECT_FALSE(Left(GrabReady));
}

TEST_F(Selection, WithoutTheLockThereIsNoSelectionAndTheProgramIsReady) {
    host::sim::RefuseUpdateLock(true);
    Start();
    host::sim::PressKey(kVkPrintScreen);
    host::testing::Pump();
    EXPECT_EQ(bReady, 1u);
    EXPECT_EQ(host::sim::Lock().taken, 0);
    EXPECT_FALSE(host::sim::MovePointer({5, 5})) << "the hook library went into selection mode";
    EXPECT_EQ(host::sim::PointerShown(), host::kDesktopPointer);
    EXPECT_EQ(OnlyBmp(out), "");
}

// What the desktop hands the hooks, seen by a hook ahead of the library's.
std::vector<host::InputEvent> gSeen;
std::int32_t Watch(const host::InputEvent* e, host::PostFunction) {
    if (e->kind == host::InputKind::ButtonDown || e->kind == host::InputKind::ButtonUp)
        gSeen.push_back(*e);
    return 0;
}

TEST_F(Selection, TheGrabsClickReachesTheSelectionAsAPressAndTheUsersFirstPressCounts) {
    Start();
    host::ReleaseInputHook(HOTINPUTHOOKPROC, hmodHook);
    host::InstallInputHook(Watch, host::kNoModule);
    host::InstallInputHook(HOTINPUTHOOKPROC, hmodHook);
    gSeen.clear();
    Grab({Move({10, 10}), Down(1), Move({109, 59}), [&] { EXPECT_EQ(Readout(), "100,50"); }, Up(1),
          Key(kVkNewline)});
    host::ReleaseInputHook(Watch, host::kNoModule);
    ExpectCleanExit();
    ExpectRegion(10, 10, 109, 59);
    ASSERT_GE(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[0].kind, host::InputKind::ButtonDown);
    EXPECT_EQ(gSeen[1].kind, host::InputKind::ButtonUp);
    for (int i : {0, 1}) {
        EXPECT_EQ(gSeen[i].button, 1);
        EXPECT_EQ(gSeen[i].position.x, -10);
        EXPECT_EQ(gSeen[i].position.y, -10);
    }
    EXPECT_EQ(gSeen[2].position.x, 10) << "the user's press came before the grab's click";
    HandleLeft();
    WaitForSave();
}

TEST_F(Selection, ABoxMovedPastTheEdgesIsSavedWholeBlackOutsideTheScreen) {
    for (const std::int32_t depth : {24, 8}) {
        SCOPED_TRACE(depth);
        DropWindow();
        UseScreen(depth);
        Select({&Settings::bSaveClip, &Settings::bSaveBMP});
        host::sim::RecordClipboard();
        Create();
        if (hmodHook == host::kNoModule)
            HookPrintScreen();
        else
            HOTWNDHANDLE(hwnd.v);
        // Moved by (-60, -30): from (10, 10)-(109, 59) to (-50, -20)-(49, 29).
        Grab(Then(Drag({10, 10}, {109, 59}, 1), {Move({50, 30}), Down(2), Move({20, 10}),
                                                 Move({-10, 0}), Up(2), Key(kVkNewline)}));
        ExpectCleanExit();
        ExpectRegion(-50, -20, 49, 29);
        HandleLeft();
        WaitForSave();
        const std::string file = OnlyBmp(out);
        const BmpPicture bmp = ReadBmp(file);
        ASSERT_TRUE(bmp.ok) << bmp.error;
        ASSERT_EQ(bmp.width, 100);
        ASSERT_EQ(bmp.height, 50);
        const std::vector<host::ClipboardPicture> clips = host::sim::ClipboardPictures();
        ASSERT_EQ(clips.size(), 1u);
        const host::ClipboardPicture& clip = clips[0];
        ASSERT_EQ(clip.width, 100);
        ASSERT_EQ(clip.height, 50);
        ASSERT_EQ(clip.bitCount, depth);
        const auto clipColour = [&](std::int32_t x, std::int32_t y) -> host::Rgb {
            const std::uint8_t* row =
                clip.lines.data() + host::ScanLineBytes(clip.bitCount, clip.width) * std::size_t(y);
            if (clip.bitCount == 24)
                return host::Rgb(row[3 * x + 2]) << 16 | host::Rgb(row[3 * x + 1]) << 8 |
                       row[3 * x];
            return clip.colours.at(row[x]);
        };
        int wrongBmp = 0, wrongClip = 0;
        for (std::int32_t y = 0; y < 50; ++y)
            for (std::int32_t x = 0; x < 100; ++x) {
                const std::int32_t sx = x - 50, sy = y - 20;
                const host::Rgb want =
                    sx < 0 || sy < 0 ? 0 : host::sim::ColourOf(host::sim::PelAt(sx, sy));
                wrongBmp += bmp.Colour(x, y) != want;
                wrongClip += clipColour(x, y) != want;
            }
        EXPECT_EQ(wrongBmp, 0) << "pels of the BMP";
        EXPECT_EQ(wrongClip, 0) << "pels of the clipboard's picture";
        std::remove(file.c_str());
    }
}

} // namespace
