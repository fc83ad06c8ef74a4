// The path and name fields: bytes kept, characters never cut, names that stay
// in the output directory.
#include "panel_fixture.h"

#include <cstring>

namespace {

// A path or name that is not UTF-8 shows as U+FFFD; unless the user edits it,
// reading the panel gives back the bytes as they were.
TEST_F(Panel, TextsTheUserDidNotEditKeepTheirBytes) {
    const struct {
        const char* path;
        const char* name;
        std::uint32_t numbering;
        const char* read; // the name after ReadPanel
    } cases[] = {
        {"/tmp/\377\376", "\377\376AB", 1, "\377\376AB__00"},
        {"/tmp/\377\376/x", "SHOT\377\37600", 1, "SHOT\377\37600"},
        {"/tmp/caf\u00e9\377", "\377\376AB", 0, "\377\376AB"},
    };
    for (const auto& c : cases) {
        std::strcpy(CaptureSettings.szOutPath, c.path);
        std::strcpy(CaptureSettings.szOutName, c.name);
        CaptureSettings.bNbrFiles = c.numbering;
        CaptureSettings.sFileNbr = 0;
        Show();
        EXPECT_NE(Text(260), c.path) << "the field cannot show these bytes";
        ReadPanel(hwnd);
        EXPECT_STREQ(CaptureSettings.szOutPath, c.path);
        EXPECT_STREQ(CaptureSettings.szOutName, c.read);
        // The panel rewrites the name itself when the number changes; still unedited.
        host::testing::UserType(hwnd, 263, "0");
        ReadPanel(hwnd);
        EXPECT_STREQ(CaptureSettings.szOutPath, c.path);
        EXPECT_STREQ(CaptureSettings.szOutName, c.read);
    }
    // An edit takes what the field shows.
    host::testing::UserType(hwnd, 260, "/tmp/new");
    ReadPanel(hwnd);
    EXPECT_STREQ(CaptureSettings.szOutPath, "/tmp/new");
}

// A typed directory that does not fit 255 bytes is refused whole, whatever its
// number of characters; a typed name is cut between characters, and one holding
// "/" is refused. What is refused leaves the record, and the field shows it again.
TEST_F(Panel, TypedTextsAreNeverCutInsideACharacterNorLeaveTheirDirectory) {
    const std::string p253 = "/" + std::string(253, 'p');
    const std::string e = "\u00e9";
    const struct {
        std::uint16_t id;
        std::string typed;
        std::string path, name; // the record afterwards
        std::string nameShown;  // in field 261 afterwards
    } cases[] = {
        {260, p253 + e + "x", "/tmp", "GLSHOT00", "GLSHOT00"}, // 256 characters, é at the cut
        {260, p253 + e, "/tmp", "GLSHOT00", "GLSHOT00"},       // 255 characters in 256 bytes
        {260, p253 + "p", p253 + "p", "GLSHOT00", "GLSHOT00"}, // 255 bytes fit
        {260, "/tmp/caf" + e, "/tmp/caf" + e, "GLSHOT00", "GLSHOT00"},
        {261, "a" + e + e + e + e, "/tmp", "a" + e + e + "_00", "a" + e + e + e + e},
        {261, e + e + e + e + e + e + e + e, "/tmp", e + e + e + "00",
         e + e + e + e + e + e + e + e},
        {261, "a/b", "/tmp", "GLSHOT00", "GLSHOT00"},
        {261, "/", "/tmp", "GLSHOT00", "GLSHOT00"},
        {261, "..", "/tmp", "..____00", ".."},
    };
    for (const auto& c : cases) {
        std::strcpy(CaptureSettings.szOutPath, "/tmp");
        std::strcpy(CaptureSettings.szOutName, "GLSHOT00");
        Show();
        // The test keyboard types ASCII only; a text put in from outside the
        // panel is an edit all the same.
        host::SetItemText(hwnd, c.id, c.typed.c_str());
        ReadPanel(hwnd);
        EXPECT_EQ(CaptureSettings.szOutPath, c.path) << c.typed;
        EXPECT_EQ(CaptureSettings.szOutName, c.name) << c.typed;
        EXPECT_EQ(Text(260), c.path) << c.typed;
        EXPECT_EQ(Text(261), c.nameShown) << c.typed;
    }
}

// The number's two digits never split a character of the name in two.
TEST_F(Panel, NumberDigitsGiveWayToWholeCharacters) {
    std::strcpy(CaptureSettings.szOutName, "a\u00e9\u00e9\u00e9"); // the last é on bytes 6 and 7
    CaptureSettings.sFileNbr = 4;
    Show();
    EXPECT_EQ(Text(261), "a\u00e9\u00e9_04");
    AdvanceFileNumber(hwnd);
    host::testing::Pump();
    EXPECT_EQ(Text(261), "a\u00e9\u00e9_05");
    EXPECT_STREQ(CaptureSettings.szOutName, "a\u00e9\u00e9_05");
}

} // namespace
