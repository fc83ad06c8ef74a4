#include "dump.h"
#include "host/profile.h"
#include "temp_config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

using namespace std::string_literals;

namespace {

// The record's widths are part of its contract with the profile and the writers.
template <typename Field, typename Want> constexpr bool kIs = std::is_same_v<Field, Want>;
// The flags are full 32-bit numbers, not bool, because a loaded 5 or 7 has to be kept as that
// number and not folded to 1.
static_assert(kIs<decltype(Settings::Sound), std::uint32_t> &&
              kIs<decltype(Settings::MousePtr), std::uint32_t>);
// A Choice can hold a number that is none of its enumerators, which a plain enum field could not
// tell apart from a known mode. The tests below rely on that to carry unknown ids through a load
// and a save.
static_assert(kIs<decltype(Settings::Partial), Choice<GrabMode>>);
static_assert(kIs<decltype(Settings::bSaveClip), std::uint32_t> &&
              kIs<decltype(Settings::bSaveBMP), std::uint32_t> &&
              kIs<decltype(Settings::bSavePSEG), std::uint32_t> &&
              kIs<decltype(Settings::bSavePS), std::uint32_t> &&
              kIs<decltype(Settings::bPSFit), std::uint32_t> &&
              kIs<decltype(Settings::bNbrFiles), std::uint32_t>);
static_assert(kIs<decltype(Settings::dPsegScale), double> &&
              kIs<decltype(Settings::dPSScale), double>);
// These choices wrap to signed 16 bits on loading, unlike Partial, which wraps to unsigned: the
// text -1 becomes 65535 there but stays -1 here.
static_assert(kIs<decltype(Settings::sDitherSize), Choice<DitherSize>> &&
              kIs<decltype(Settings::sDitherMatrix), Choice<DitherPattern>> &&
              kIs<decltype(Settings::iPriority), Choice<Priority>> &&
              kIs<decltype(Settings::iPSFormat), Choice<PsFormat>> &&
              kIs<decltype(Settings::iPSRotate), Choice<PsRotation>> &&
              kIs<decltype(Settings::iPSColor), Choice<PsColour>> &&
              kIs<decltype(Settings::sFileNbr), std::int16_t>);
// Each size includes the terminating zero, so a directory holds at most 255 bytes and a name at
// most 8. The boundary rows of the tests below are built on these two limits.
static_assert(kIs<decltype(Settings::szOutPath), char[256]> &&
              kIs<decltype(Settings::szOutName), char[9]> &&
              kIs<decltype(Settings::szCmdFile), char[568]>);
// lLogoTime has to stay signed because its starting value is -1.
static_assert(kIs<decltype(Settings::bPsegInvert), std::uint32_t> &&
              kIs<decltype(Settings::b24Bit), std::uint32_t> &&
              kIs<decltype(Settings::lLogoTime), std::int32_t> &&
              kIs<decltype(Settings::bStartMin), std::uint32_t>);

using SettingsTest = TempConfig;

// The defaults as the table lists them, with the given output directory; the
// fields the profile does not hold as the process starts them.
Settings Defaults(const std::string& path) {
    // bSavePNG and iDelay are not assigned below, so they keep what the record's own
    // initialisation gives them. A new field with another default needs a line here.
    Settings s;
    s.Sound = 1;
    s.MousePtr = 1;
    s.Partial = GrabMode::FullScreen;
    s.bSaveClip = 0;
    s.bSaveBMP = 1;
    s.bSavePSEG = 0;
    s.dPsegScale = 2.0;
    s.sDitherSize = DitherSize::Four;
    s.sDitherMatrix = DitherPattern::Diagonal;
    s.iPriority = Priority::Low;
    s.bSavePS = 0;
    s.dPSScale = 0.7;
    s.bPSFit = 0;
    s.iPSFormat = PsFormat::Ps;
    s.iPSRotate = PsRotation::Portrait;
    s.iPSColor = PsColour::Colour;
    // The copy is unchecked, so the path must be at most 255 bytes long. The callers pass an empty
    // string, "/" or the fixture's directory.
    std::strcpy(s.szOutPath, path.c_str());
    std::strcpy(s.szOutName, "GLSHOT00");
    s.bNbrFiles = 1;
    s.sFileNbr = 0;
    s.bPsegInvert = 0;
    s.b24Bit = 0;
    s.lLogoTime = -1;
    s.bStartMin = 0;
    s.szCmdFile[0] = '\0';
    return s;
}

TEST(SettingsRecord, ProcessStartHoldsTheDefaultsWithoutADirectory) {
    // Later tests start from Settings{} instead of calling ResetSettings, and this equality is
    // what lets them treat that as the defaults with an empty directory.
    EXPECT_EQ(Dump(Settings{}), Dump(Defaults("")));
}

TEST_F(SettingsTest, FirstRunWithoutProfileGivesTheDefaultsAndTheCurrentDirectory) {
    for (const Edition* edition : {&kGlimsnapEdition, &kGlimmetEdition}) {
        SelectEdition(*edition);
        CaptureSettings = Settings{};
        // The directory has to be entered before the reset, since ResetSettings takes szOutPath
        // from the working directory at that moment.
        std::filesystem::current_path(dir);
        ResetSettings();
        // With no profile there is no key to read, so the load must leave what the reset has just
        // set.
        LoadSettings();
        EXPECT_EQ(Dump(CaptureSettings), Dump(Defaults(dir))) << edition->moduleName;
        EXPECT_FALSE(std::filesystem::exists(ProfilePath())); // loading never writes
    }
}

TEST_F(SettingsTest, DefaultsResetOnlyTheirFields) {
    // The user chose Normal priority and numbering off; the unstored fields too.
    const auto kept = [](Settings& s) {
        // These are the values a reset must leave alone. The lambda is applied to the live record
        // and to the expected one, so both sides name the same fields.
        s.iPriority = Priority::Normal;
        s.bNbrFiles = 0;
        s.sFileNbr = 7;
        s.bPsegInvert = 1;
        s.b24Bit = 1;
        s.lLogoTime = 4000;
        s.bStartMin = 1;
        std::strcpy(s.szCmdFile, "notify");
    };
    Settings& s = CaptureSettings;
    kept(s);
    // From here on the fields get values that differ from their defaults, so one that the reset
    // forgets shows up in the comparison.
    s.Sound = 0;
    s.Partial = GrabMode::ActiveWindow;
    s.iPSColor = Choice<PsColour>::Foreign(283);
    s.dPSScale = 3.5;
    std::strcpy(s.szOutName, "OTHER");
    Settings want = Defaults("/");
    // This has to follow Defaults, which would otherwise put iPriority, bNbrFiles and the unstored
    // fields back to their starting values.
    kept(want);
    std::filesystem::current_path("/");
    ResetSettings();
    EXPECT_EQ(Dump(CaptureSettings), Dump(want));
}

TEST_F(SettingsTest, OutputDirectoryIsTheCurrentDirectoryUncut) {
    // Nested directories whose whole path passes 255 characters.
    std::string deep = dir;
    // Each step adds 41 characters, so the loop ends with a path of 301 to 341 characters when it
    // starts from a short directory. Single names stay at 40, well within the file system's limit
    // for one name; only the whole path is too long for the field.
    while (deep.size() <= 300)
        deep += "/" + std::string(40, 'd');
    std::filesystem::create_directories(deep);
    // The 1 is for the slash. With a directory of 20 characters the name gets 234, and 20 + 1 +
    // 234 = 255. The subtraction is unsigned, so the fixture's directory must be shorter than 255
    // characters.
    const std::string exact = dir + "/" + std::string(255 - dir.size() - 1, 'e');
    std::filesystem::create_directory(exact);
    const std::string gone = dir + "/gone";
    std::filesystem::create_directory(gone);

    struct Row {
        std::string cwd;
        bool remove;
        std::string want;
    } rows[] = {
        {"/", false, "/"}, {dir, false, dir}, {exact, false, exact}, // 255 characters fit
        {deep, false, ""}, // a cut path would be another directory
        {gone, true, ""},  // the directory was removed under the process
    };
    for (const Row& row : rows) {
        std::filesystem::current_path(row.cwd);
        // The directory is removed only after the process has entered it, so the working directory
        // exists no longer and its path cannot be asked for.
        if (row.remove) std::filesystem::remove(row.cwd);
        // Without this old text, an empty result could mean that the reset had not touched the
        // field at all.
        std::strcpy(CaptureSettings.szOutPath, "stale");
        ResetSettings();
        EXPECT_EQ(std::string(CaptureSettings.szOutPath), row.want) << row.cwd.size();
    }
}

TEST_F(SettingsTest, DefaultsWriteExactlyTheListedTexts) {
    struct Row {
        const Edition* edition;
        const char* text;
    } rows[] = {
        {&kGlimsnapEdition,
         "[GLIMMET]\nSound=1\nMousePtr=1\nPartial=265\nbSaveClip=0\nbSaveBMP=1\nbSavePSEG=0\n"
         "dPsegScale=2.000000\nsDitherSize=511\nsDitherMatrix=520\niPriority=531\nbSavePS=0\n"
         "dPSScale=0.700000\nbPSFit=0\niPSFormat=295\niPSRotate=298\niPSColor=300\n"
         "szOutPath=/"
         "\nszOutName=GLSHOT00\nbNbrFiles=1\nbSavePNG=0\nbSaveJPEG=0\niJpegQuality=90\niDelay=0\n"
         "bDatedNames=0\nszDatePattern=Screenshot_%Y-%m-%d_%H-%M-%S\n"},
        {&kGlimmetEdition,
         "[GLIMMET]\nSound=1\nMousePtr=1\nPartial=265\nbSaveClip=0\nbSaveBMP=1\nbSavePSEG=0\n"
         "dPsegScale=2.000000\niDitherSize=511\niDitherMatrix=520\niPriority=531\nbSavePS=0\n"
         "dPSScale=0.700000\nbPSFit=0\niPSFormat=277\niPSRotate=280\niPSColor=282\n"
         "szOutPath=/\nszOutName=GLSHOT00\nbNbrFiles=1\n"},
    };
    std::filesystem::current_path("/");
    for (const Row& row : rows) {
        std::filesystem::remove(ProfilePath());
        SelectEdition(*row.edition);
        CaptureSettings = Settings{};
        ResetSettings();
        SaveSettings();
        EXPECT_EQ(ReadProfile(), row.text) << row.edition->moduleName;
    }
}

TEST_F(SettingsTest, EveryFieldSurvivesARoundTrip) {
    Settings& s = CaptureSettings;
    s.Sound = 0;
    s.MousePtr = 7; // any nonzero flag is kept as it was
    s.Partial = Choice<GrabMode>::Foreign(65535);
    s.bSaveClip = 1;
    s.bSaveBMP = 0;
    s.bSavePSEG = 4294967295u;
    s.dPsegScale = 0.125;
    s.sDitherSize = Choice<DitherSize>::Foreign(-32768);
    s.sDitherMatrix = DitherPattern::Square;
    s.iPriority = Priority::Normal;
    s.bSavePS = 1;
    s.dPSScale = 9.75;
    s.bPSFit = 1;
    s.iPSFormat = PsFormat::Eps;
    s.iPSRotate = PsRotation::Landscape;
    s.iPSColor = Choice<PsColour>::Foreign(-1);
    std::snprintf(s.szOutPath, sizeof s.szOutPath, "%s",
                  ("/home/u/My Pictures=new; #1 \xc3\xa4" + std::string(200, 'p')).c_str());
    std::strcpy(s.szOutName, "Shot 12");
    s.bNbrFiles = 0;
    s.bDatedNames = 1;
    std::snprintf(s.szDatePattern, sizeof s.szDatePattern, "%s",
                  ("%F %T=; \xc3\xa4 " + std::string(240, 'd')).c_str()); // 255 bytes
    const Settings saved = s;
    SaveSettings();
    CaptureSettings = Settings{};
    LoadSettings();
    EXPECT_EQ(Dump(CaptureSettings), Dump(saved));
}

TEST_F(SettingsTest, StoredTextsLoadByTheReadRules) {
    struct Row {
        const char* key;
        std::string text;
        void (*want)(Settings&);
    } rows[] = {
        {"dPsegScale", "0", [](Settings& s) { s.dPsegScale = 0.0; }},
        {"dPSScale", "25", [](Settings& s) { s.dPSScale = 25.0; }},
        {"dPSScale", "  -2.5e-1x", [](Settings& s) { s.dPSScale = -0.25; }},
        {"dPSScale", "abc", [](Settings& s) { s.dPSScale = 0.0; }},
        {"dPSScale", "nan", [](Settings& s) { s.dPSScale = 0.0; }}, // no scale at all
        {"sDitherSize", "abc", [](Settings& s) { s.sDitherSize = Choice<DitherSize>::Foreign(0); }},
        {"sDitherSize", "", [](Settings& s) { s.sDitherSize = Choice<DitherSize>::Foreign(0); }},
        {"sDitherMatrix", " \t-12x",
         [](Settings& s) { s.sDitherMatrix = Choice<DitherPattern>::Foreign(-12); }},
        {"sDitherMatrix", "+521", [](Settings& s) { s.sDitherMatrix = DitherPattern::Diamond; }},
        {"Partial", "65801", [](Settings& s) { s.Partial = GrabMode::FullScreen; }}, // 65536 + 265
        {"Partial", "-1", [](Settings& s) { s.Partial = Choice<GrabMode>::Foreign(65535); }},
        {"iPSColor", "99999",
         [](Settings& s) {
             s.iPSColor = Choice<PsColour>::Foreign(static_cast<std::int16_t>(99999 - 65536));
         }},
        {"iPSColor", "65837", [](Settings& s) { s.iPSColor = PsColour::Both; }}, // 65536 + 301
        {"Sound", "4294967297", [](Settings& s) { s.Sound = 1; }},               // wraps, no trap
        {"bSaveBMP", "5", [](Settings& s) { s.bSaveBMP = 5; }},
        {"bNbrFiles", "-", [](Settings& s) { s.bNbrFiles = 0; }},
        {"szOutPath", "", [](Settings& s) { s.szOutPath[0] = '\0'; }},
        {"szOutPath", " /a b/ ", [](Settings& s) { std::strcpy(s.szOutPath, " /a b/ "); }},
        {"szOutName", "ABCDEFGHIJKL", [](Settings& s) { std::strcpy(s.szOutName, "ABCDEFGH"); }},
        // An empty name would write hidden files named ".BMP".
        {"szOutName", "", [](Settings& s) { std::strcpy(s.szOutName, "GLSHOT00"); }},
        {"szDatePattern", "",
         [](Settings& s) { std::strcpy(s.szDatePattern, "Screenshot_%Y-%m-%d_%H-%M-%S"); }},
        {"szDatePattern", "shot %s", [](Settings& s) { std::strcpy(s.szDatePattern, "shot %s"); }},
        // A "/" would put the files in another directory; a cut pattern is another.
        {"szDatePattern", "%Y/%m", [](Settings&) {}},
        {"szDatePattern", std::string(256, 'd'), [](Settings&) {}},
    };
    for (const Row& row : rows) {
        WriteProfile("[GLIMMET]\n" + std::string(row.key) + "=" + row.text + "\n");
        CaptureSettings = Settings{};
        std::strcpy(CaptureSettings.szDatePattern, "Prior");
        Settings want = CaptureSettings;
        row.want(want);
        LoadSettings();
        EXPECT_EQ(Dump(CaptureSettings), Dump(want)) << row.key << "=" << row.text;
    }
}

// Stored texts keep their bytes; a directory that does not fit is refused whole,
// a name is cut to 8 bytes between characters, and a name holding "/" or a zero
// byte, which would put the files in another directory, is refused.
TEST_F(SettingsTest, StoredTextsAreNeverCutInsideACharacterNorLeaveTheirDirectory) {
    // With its slash this is 253 bytes, so a two-byte character ends exactly at the limit of 255,
    // and one more letter before it pushes it over.
    const std::string p252 = "/" + std::string(252, 'p');
    struct Row {
        const char* key;
        // Both of the rows' text types are std::string because some texts hold a zero byte, which
        // a plain C string would end at. When a name is cut, whole characters go: "abcdef" plus a
        // three-byte character is 9 bytes, and the result is the 6 bytes before that character.
        std::string text;
        std::string want; // the field afterwards
    } rows[] = {
        {"szOutPath", std::string(255, 'p'), std::string(255, 'p')},
        {"szOutPath", std::string(256, 'p'), "/prior"},
        {"szOutPath", std::string(300, 'p'), "/prior"},
        {"szOutPath", p252 + "\u00e9", p252 + "\u00e9"}, // 255 bytes
        {"szOutPath", p252 + "p\u00e9", "/prior"},       // 256 bytes, the cut inside the é
        {"szOutPath", "/tmp/\377\376", "/tmp/\377\376"}, // not UTF-8: the bytes as they are
        {"szOutPath", "/tmp/a\0/b"s, "/prior"},
        {"szOutName", "a\u00e9\u00e9\u00e9\u00e9", "a\u00e9\u00e9\u00e9"}, // 9 bytes
        {"szOutName", "abcdef\u20ac", "abcdef"},   // a 3-byte character at the cut
        {"szOutName", "abcde\U0001F600", "abcde"}, // a 4-byte one
        {"szOutName", "abcd\U0001F600z", "abcd\U0001F600"},
        {"szOutName", "abcdefg\251\251", "abcdefg\251"}, // stray bytes count one each
        {"szOutName", "\377\376\u00e9", "\377\376\u00e9"},
        {"szOutName", "a/b", "PRIOR000"},
        {"szOutName", "../../ab", "PRIOR000"},
        {"szOutName", "ABCDEFGH/x", "PRIOR000"},
        {"szOutName", "/", "PRIOR000"},
        {"szOutName", "ab\0cd"s, "PRIOR000"},
    };
    for (const Row& row : rows) {
        WriteProfile("[GLIMMET]\n" + std::string(row.key) + "=" + row.text + "\n");
        CaptureSettings = Settings{};
        // The prior texts make a refusal visible: a refused text leaves them in place, whereas a
        // wrongly emptied or shortened field would differ from them.
        std::strcpy(CaptureSettings.szOutPath, "/prior");
        std::strcpy(CaptureSettings.szOutName, "PRIOR000");
        Settings want = CaptureSettings;
        // The choice has two outcomes, so a row with any key other than szOutPath is taken to be
        // about szOutName.
        char* field = std::string(row.key) == "szOutPath" ? want.szOutPath : want.szOutName;
        std::strcpy(field, row.want.c_str());
        LoadSettings();
        EXPECT_EQ(Dump(CaptureSettings), Dump(want)) << row.key << "=" << row.text;
    }
}

TEST_F(SettingsTest, EachEditionReadsItsOwnDitherKeysAndKeepsTheOthers) {
    // The four ids all differ, so a load that takes the other edition's key gives a wrong value
    // and cannot pass by chance.
    WriteProfile(
        "[GLIMMET]\nsDitherSize=512\nsDitherMatrix=521\niDitherSize=513\niDitherMatrix=523\n");
    // No edition is selected first, so this load counts on the test starting with the main
    // edition, whose keys begin with s.
    LoadSettings();
    EXPECT_EQ(CaptureSettings.sDitherSize, DitherSize::Six);
    EXPECT_EQ(CaptureSettings.sDitherMatrix, DitherPattern::Diamond);
    SelectEdition(kGlimmetEdition);
    LoadSettings();
    EXPECT_EQ(CaptureSettings.sDitherSize, DitherSize::Eight);
    EXPECT_EQ(CaptureSettings.sDitherMatrix, DitherPattern::Square);

    // Only the size is changed. The search below then expects 511 in the iDitherSize line, while
    // the two s keys keep both their values and their places.
    CaptureSettings.sDitherSize = DitherSize::Four;
    SaveSettings();
    const std::string text = ReadProfile();
    EXPECT_NE(text.find("sDitherSize=512\nsDitherMatrix=521\niDitherSize=511\niDitherMatrix=523\n"),
              std::string::npos)
        << text;
}

// Every value of every choice is stored as its edition's id: a profile written
// by either edition before reads the same and saves back the same.
TEST_F(SettingsTest, EachChoiceIsStoredAsItsEditionsId) {
    struct Stored {
        std::string key;
        int id;
        void (*set)(Settings&);
    };
    // These ids are the same in both editions, so the rows are used for each of them unchanged.
    const Stored shared[] = {
        {"Partial", 265, [](Settings& s) { s.Partial = GrabMode::FullScreen; }},
        {"Partial", 266, [](Settings& s) { s.Partial = GrabMode::Partial; }},
        {"Partial", 267, [](Settings& s) { s.Partial = GrabMode::ActiveWindow; }},
        {"iPriority", 531, [](Settings& s) { s.iPriority = Priority::Low; }},
        {"iPriority", 532, [](Settings& s) { s.iPriority = Priority::Normal; }},
    };
    // Keys without the edition's first letter.
    const Stored dither[] = {
        {"DitherSize", 511, [](Settings& s) { s.sDitherSize = DitherSize::Four; }},
        {"DitherSize", 512, [](Settings& s) { s.sDitherSize = DitherSize::Six; }},
        {"DitherSize", 513, [](Settings& s) { s.sDitherSize = DitherSize::Eight; }},
        {"DitherMatrix", 520, [](Settings& s) { s.sDitherMatrix = DitherPattern::Diagonal; }},
        {"DitherMatrix", 521, [](Settings& s) { s.sDitherMatrix = DitherPattern::Diamond; }},
        {"DitherMatrix", 522, [](Settings& s) { s.sDitherMatrix = DitherPattern::Circle; }},
        {"DitherMatrix", 523, [](Settings& s) { s.sDitherMatrix = DitherPattern::Square; }},
    };
    const struct {
        const char* key;
        // In each row the first id is 18 above the second, as in 295 and 277 for the same format.
        // Reading one edition's id with the other's table would give a foreign number or another
        // choice.
        int snap, met; // the id in each edition
        void (*set)(Settings&);
    } ps[] = {
        {"iPSFormat", 295, 277, [](Settings& s) { s.iPSFormat = PsFormat::Ps; }},
        {"iPSFormat", 296, 278, [](Settings& s) { s.iPSFormat = PsFormat::Eps; }},
        {"iPSRotate", 297, 279, [](Settings& s) { s.iPSRotate = PsRotation::Landscape; }},
        {"iPSRotate", 298, 280, [](Settings& s) { s.iPSRotate = PsRotation::Portrait; }},
        {"iPSColor", 299, 281, [](Settings& s) { s.iPSColor = PsColour::BlackWhite; }},
        {"iPSColor", 300, 282, [](Settings& s) { s.iPSColor = PsColour::Colour; }},
        {"iPSColor", 301, 283, [](Settings& s) { s.iPSColor = PsColour::Both; }},
    };
    for (const Edition* edition : {&kGlimsnapEdition, &kGlimmetEdition}) {
        // Editions are told apart by address, which works because the loop holds pointers to the
        // objects themselves and not copies.
        const bool met = edition == &kGlimmetEdition;
        std::vector<Stored> rows(std::begin(shared), std::end(shared));
        for (const Stored& d : dither)
            rows.push_back({(met ? "i" : "s") + d.key, d.id, d.set});
        for (const auto& p : ps)
            rows.push_back({p.key, met ? p.met : p.snap, p.set});
        SelectEdition(*edition);
        for (const Stored& row : rows) {
            const std::string line = row.key + "=" + std::to_string(row.id) + "\n";
            WriteProfile("[GLIMMET]\n" + line);
            CaptureSettings = Settings{};
            Settings want = CaptureSettings;
            // The expected value is set through the enumerator while the file holds the number, so
            // this checks the mapping from id to choice; the save below checks the way back.
            row.set(want);
            LoadSettings();
            EXPECT_EQ(Dump(CaptureSettings), Dump(want)) << edition->moduleName << " " << line;
            // Without the removal, the line searched for could be the one written above and simply
            // kept by the save.
            std::filesystem::remove(ProfilePath());
            SaveSettings();
            // The leading line break ties the match to the start of a line, so a longer key with
            // the same ending cannot match. The section header's own line break serves for the
            // first key.
            EXPECT_NE(ReadProfile().find("\n" + line), std::string::npos)
                << edition->moduleName << " " << line;
        }
    }
}

// The monitor grab is the main edition's own id; the earlier edition keeps it as
// a foreign number, and no edition takes a number of none of its ids (0) for it.
TEST_F(SettingsTest, MonitorGrabIsTheMainEditionsOwnId) {
    const struct {
        const Edition* edition;
        const char* line;
        Choice<GrabMode> read;
    } rows[] = {
        {&kGlimsnapEdition, "Partial=285\n", GrabMode::Monitor},
        {&kGlimmetEdition, "Partial=285\n", Choice<GrabMode>::Foreign(285)},
        {&kGlimsnapEdition, "Partial=0\n", Choice<GrabMode>::Foreign(0)},
        {&kGlimmetEdition, "Partial=0\n", Choice<GrabMode>::Foreign(0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.edition->moduleName) + " " + row.line);
        SelectEdition(*row.edition);
        WriteProfile(std::string("[GLIMMET]\n") + row.line);
        // The record starts with FullScreen, so the rows with 0 also show that an unknown number
        // replaces the default and is not skipped.
        CaptureSettings = Settings{};
        LoadSettings();
        EXPECT_EQ(CaptureSettings.Partial, row.read);
        // The save has to produce the line from the record alone, foreign numbers included, so the
        // file it was read from is removed first.
        std::filesystem::remove(ProfilePath());
        SaveSettings();
        EXPECT_NE(ReadProfile().find(std::string("\n") + row.line), std::string::npos);
    }
    // The last row leaves the earlier edition selected, and the selection outlives the loop.
    SelectEdition(kGlimsnapEdition);
}

// A text a profile line cannot hold is told, and nothing is written: the old
// profile stays whole rather than silently lacking the key.
TEST_F(SettingsTest, SaveTellsATextTheProfileCannotHoldAndKeepsTheOldOne) {
    const struct {
        const char* key;
        void (*set)(Settings&);
    } rows[] = {
        {"szOutPath", [](Settings& s) { std::strcpy(s.szOutPath, "/tmp/two\nlines"); }},
        {"szOutName", [](Settings& s) { std::strcpy(s.szOutName, "AB\rCD"); }},
    };
    // The file says Sound=0 while the fresh record holds 1, so even a partly performed save would
    // change this text.
    const std::string old = "[GLIMMET]\nSound=0\n";
    for (const auto& row : rows) {
        WriteProfile(old);
        CaptureSettings = Settings{};
        row.set(CaptureSettings);
        SaveFailure failure;
        // The failure is reported twice over: the return value is false, and the passed
        // SaveFailure gets the profile's path and a reason that names the key and the line break.
        EXPECT_FALSE(SaveSettings(&failure)) << row.key;
        EXPECT_EQ(failure.file, ProfilePath()) << row.key;
        EXPECT_NE(failure.reason.find(row.key), std::string::npos) << failure.reason;
        EXPECT_NE(failure.reason.find("line break"), std::string::npos) << failure.reason;
        EXPECT_EQ(ReadProfile(), old) << row.key;
    }
}

TEST_F(SettingsTest, SavingKeepsWhatItDoesNotKnow) {
    const std::string other = "; written by hand\n[OTHER]\nkey = value\n\n";
    WriteProfile(other + "[GLIMMET]\r\nSound=0\r\nFuture=yes\r\nbSaveBMP=0\r\n[LAST]\r\nx=1\r\n");
    CaptureSettings.Sound = 1;
    SaveSettings();
    const std::string text = ReadProfile();
    EXPECT_EQ(text.rfind(other, 0), 0u) << text;
    EXPECT_NE(text.find("[GLIMMET]\r\nSound=1\r\nFuture=yes\r\nbSaveBMP=1\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("bNbrFiles=1\r\nbSavePNG=0\r\nbSaveJPEG=0\r\niJpegQuality=90\r\niDelay="
                        "0\r\nbDatedNames=0\r\nszDatePattern=Screenshot_%Y-%m-%d_%H-%M-%S\r\n"
                        "[LAST]\r\nx=1\r\n"),
              std::string::npos)
        << text;
}

// The PNG output, the grab delay and the dated names are the main edition's: the earlier one
// neither reads nor writes their keys, and keeps them as it keeps any key it
// does not know.
TEST_F(SettingsTest, MainEditionOnlyKeys) {
    struct Key {
        const char* name;
        std::string (*read)();
        void (*clear)();
        const char* unread = "0"; // what the earlier edition holds
    } keys[] = {
        {"bSavePNG", [] { return std::to_string(CaptureSettings.bSavePNG); },
         [] { CaptureSettings.bSavePNG = 0; }},
        {"iDelay", [] { return std::to_string(CaptureSettings.iDelay); },
         [] { CaptureSettings.iDelay = 0; }},
        {"bDatedNames", [] { return std::to_string(CaptureSettings.bDatedNames); },
         [] { CaptureSettings.bDatedNames = 0; }},
        {"szDatePattern", [] { return std::string(CaptureSettings.szDatePattern); },
         [] { std::strcpy(CaptureSettings.szDatePattern, "0"); }, "Screenshot_%Y-%m-%d_%H-%M-%S"},
    };
    for (const Key& key : keys) {
        for (const Edition* edition : {&kGlimsnapEdition, &kGlimmetEdition}) {
            SCOPED_TRACE(std::string(edition->moduleName) + " " + key.name);
            const bool main = edition == &kGlimsnapEdition;
            SelectEdition(*edition);
            WriteProfile(std::string("[GLIMMET]\n") + key.name + "=7\n");
            CaptureSettings = Settings{};
            LoadSettings();
            EXPECT_EQ(key.read(), main ? "7" : key.unread);
            key.clear();
            SaveSettings();
            const std::string text = ReadProfile();
            EXPECT_NE(text.find(std::string(key.name) + (main ? "=0\n" : "=7\n")),
                      std::string::npos)
                << text;
            EXPECT_EQ(text.find(key.name), text.rfind(key.name)) << "one key, not two";
        }
    }
    SelectEdition(kGlimsnapEdition);
}

// A damaged profile loads what can be read; every other field keeps its value.
TEST_F(SettingsTest, DamagedProfilesLoadWhatCanBeRead) {
    // The functions are plain pointers, so their lambdas cannot capture the fixture and get it as
    // an argument.
    struct Row {
        const char* name;
        void (*make)(const TempConfig&);
        void (*want)(Settings&);
    } rows[] = {
        {"missing", [](const TempConfig&) {}, [](Settings&) {}},
        {"binary junk",
         [](const TempConfig& t) {
             // The s suffix keeps the zero bytes, at which a C string would end. The Partial line
             // begins with two stray bytes, so its key is another one and Partial stays unchanged,
             // while MousePtr is read up to the junk after its 0.
             t.WriteProfile(
                 "\x01\xff\xfe\0junk\n[GLIMMET]\n\0\0=\x80\nSound=0\n\x7f\x00Partial=267\nMousePtr=0\x01z\n"s);
         },
         [](Settings& s) {
             s.Sound = 0;
             s.MousePtr = 0;
         }},
        {"lines without =",
         [](const TempConfig& t) {
             // The bare bSaveClip is not an entry. If it counted as the first one, the real line
             // after it would be ignored as a duplicate.
             t.WriteProfile("[GLIMMET]\nthis is no key\nbSaveClip\nbSaveClip=1\n");
         },
         [](Settings& s) { s.bSaveClip = 1; }},
        {"CR-LF",
         [](const TempConfig& t) {
             // The CR belongs to the line end. Left in the value, it would make the name "AB" plus
             // a CR and the directory "/x" plus a CR.
             t.WriteProfile("[GLIMMET]\r\nszOutName=AB\r\nszOutPath=/x\r\nbSavePS=1\r\n");
         },
         [](Settings& s) {
             std::strcpy(s.szOutName, "AB");
             std::strcpy(s.szOutPath, "/x");
             s.bSavePS = 1;
         }},
        {"duplicate key, the first counts",
         [](const TempConfig& t) {
             // A second section of the same name is searched as well: Partial comes from the
             // first, and bPSFit, which only the second has, is still found.
             t.WriteProfile("[GLIMMET]\nPartial=266\n[GLIMMET]\nPartial=267\nbPSFit=1\n");
         },
         [](Settings& s) {
             s.Partial = GrabMode::Partial;
             s.bPSFit = 1;
         }},
        {"another application's keys",
         [](const TempConfig& t) {
             // A header without its closing bracket still opens the section, so bSaveBMP is read.
             // Sound stands before any section and MousePtr in another one, and neither counts.
             t.WriteProfile("Sound=0\n[OTHER]\nMousePtr=0\n[GLIMMET\nbSaveBMP=0\n");
         },
         [](Settings& s) { s.bSaveBMP = 0; }},
        {"directory",
         [](const TempConfig& t) { std::filesystem::create_directory(t.ProfilePath()); },
         [](Settings&) {}},
        {"link to itself",
         [](const TempConfig& t) {
             // The link's target is the profile's own file name, so following it never reaches a
             // file and opening it fails.
             std::filesystem::create_symlink("GLIMMET.INI", t.ProfilePath());
         },
         [](Settings&) {}},
    };
    for (const Row& row : rows) {
        // This removes a file, an empty directory or the link itself without following it, so each
        // row starts without a profile.
        std::filesystem::remove(ProfilePath());
        row.make(*this);
        CaptureSettings = Settings{};
        CaptureSettings.bSaveBMP = 3; // a prior value that no default explains
        // The copy follows the odd prior value, so rows whose profile has no bSaveBMP must still
        // show 3 after the load.
        Settings want = CaptureSettings;
        row.want(want);
        LoadSettings();
        EXPECT_EQ(Dump(CaptureSettings), Dump(want)) << row.name;
    }
}

TEST_F(SettingsTest, ProfileThatCannotBeReadIsNeverOverwritten) {
    struct Row {
        const char* name;
        void (*make)(const TempConfig&);
    } rows[] = {
        {"directory",
         [](const TempConfig& t) { std::filesystem::create_directory(t.ProfilePath()); }},
        {"link to itself",
         [](const TempConfig& t) {
             std::filesystem::create_symlink("GLIMMET.INI", t.ProfilePath());
         }},
        {"no read permission",
         [](const TempConfig& t) {
             t.WriteProfile("[GLIMMET]\nSound=0\n");
             // The file can be written but not read. A save that did not stop at the failed read
             // could replace it and lose its contents.
             chmod(t.ProfilePath().c_str(), 0200);
         }},
    };
    for (const Row& row : rows) {
        std::filesystem::remove(ProfilePath());
        row.make(*this);
        // Root is not held back by the permission bits, so the save would succeed and the row
        // would test nothing.
        if (std::string(row.name) == "no read permission" && geteuid() == 0)
            continue; // root reads anyway
        // The status of the link itself is needed, since following a link to itself fails. The
        // same call after the save shows whether the entry was replaced by a regular file.
        const auto type = std::filesystem::symlink_status(ProfilePath()).type();
        SaveSettings();
        EXPECT_EQ(std::filesystem::symlink_status(ProfilePath()).type(), type) << row.name;
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
            ++entries;
        EXPECT_EQ(entries, 1) << row.name << ": a temporary file was left behind";
        if (type == std::filesystem::file_type::regular) {
            // The permission has to come back before ReadProfile can open the file to compare it.
            chmod(ProfilePath().c_str(), 0600);
            EXPECT_EQ(ReadProfile(), "[GLIMMET]\nSound=0\n");
        }
    }
}

// An empty stored name gives the default name in both editions, whatever
// name the record held before; so does a line that holds only its CR.
TEST_F(SettingsTest, AnEmptyStoredNameGivesTheDefaultName) {
    for (const Edition* edition : {&kGlimsnapEdition, &kGlimmetEdition})
        for (const char* line : {"szOutName=\n", "szOutName=\r\n", "  szOutName =\n"}) {
            SelectEdition(*edition);
            WriteProfile("[GLIMMET]\nbNbrFiles=0\n"s + line);
            CaptureSettings = Settings{};
            std::strcpy(CaptureSettings.szOutName, "PRIOR000");
            LoadSettings();
            EXPECT_STREQ(CaptureSettings.szOutName, "GLSHOT00")
                << edition->moduleName << ": " << line;
        }
}

// A file larger than any profile is not read at all (the settings keep their
// defaults), and a save leaves it as it is, telling why; one at the limit is
// read.
TEST_F(SettingsTest, AProfileTooLargeIsRefusedAndKeptAsItIs) {
    const std::string head = "[GLIMMET]\nSound=0\nszOutName=BIGONE00\n";
    for (const std::size_t size : {host::kProfileSizeLimit, host::kProfileSizeLimit + 1}) {
        const bool refused = size > host::kProfileSizeLimit;
        // A long comment line after the keys fills the file.
        WriteProfile(head + ";" + std::string(size - head.size() - 2, 'x') + "\n");
        ASSERT_EQ(std::filesystem::file_size(ProfilePath()), size);
        CaptureSettings = Settings{};
        ResetSettings();
        const Settings defaults = CaptureSettings;
        LoadSettings();
        EXPECT_EQ(CaptureSettings.Sound, refused ? 1u : 0u) << size;
        EXPECT_STREQ(CaptureSettings.szOutName, refused ? "GLSHOT00" : "BIGONE00") << size;
        if (!refused) continue;
        EXPECT_EQ(Dump(CaptureSettings), Dump(defaults));
        const std::string before = ReadProfile();
        SaveFailure failure;
        EXPECT_FALSE(SaveSettings(&failure)) << size;
        EXPECT_EQ(failure.file, ProfilePath());
        EXPECT_EQ(failure.reason, "it is larger than 1 MiB, too large for a profile");
        EXPECT_TRUE(ReadProfile() == before) << size << ": the profile was changed";
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
            ++entries;
        EXPECT_EQ(entries, 1) << size << ": a temporary file was left behind";
    }
}

TEST_F(SettingsTest, SaveCreatesAMissingConfigDirectory) {
    // Neither of the last two levels exists, so creating only the innermost directory would not be
    // enough.
    const std::string nested = dir + "/new/config";
    setenv("XDG_CONFIG_HOME", nested.c_str(), 1);
    CaptureSettings.Sound = 0;
    SaveSettings();
    // The record now differs from the saved value, so the 0 expected after the load can only come
    // from the new file.
    CaptureSettings.Sound = 1;
    LoadSettings();
    EXPECT_EQ(CaptureSettings.Sound, 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/GLIMMET.INI"));
}

} // namespace

namespace {

// The GUI toolkit puts the process into the user's locale; numbers in the
// profile must not follow it.
TEST_F(SettingsTest, NumbersIgnoreTheUsersDecimalComma) {
    // The locale is built inside the temporary directory, so the test does not depend on de_DE
    // being installed, only on localedef and its sources.
    const std::string locales = dir + "/locales";
    std::filesystem::create_directory(locales);
    const std::string make =
        "localedef -i de_DE -f UTF-8 " + locales + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef or the de_DE source is missing";
    // The C library looks here for locales, so the variable has to be set before setlocale is
    // called.
    setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5"); // the locale is in force

    SaveSettings();
    WriteProfile(ReadProfile() + "[GLIMMET]\ndPSScale=1.25\n"); // a later duplicate: ignored
    const std::string text = ReadProfile();
    // The scales are cleared so that the defaults cannot stand in for values the load failed to
    // read.
    CaptureSettings.dPsegScale = 0;
    CaptureSettings.dPSScale = 0;
    LoadSettings();
    // The locale is put back before the checks, so a failure in one of them cannot leave the
    // decimal comma in force for later tests.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    EXPECT_NE(text.find("dPsegScale=2.000000\n"), std::string::npos) << text;
    EXPECT_EQ(CaptureSettings.dPsegScale, 2.0);
    // This scale tells more than the other: a reader expecting a comma would stop at the dot of
    // 0.700000 and give 0, whereas 2.000000 would still come out as 2. It also shows that the
    // appended 1.25 was not used.
    EXPECT_EQ(CaptureSettings.dPSScale, 0.7);
}

} // namespace
