#include "dump.h"
#include "settings/option_row.h"
#include "settings/options.h"

#include "resources/edition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// One case: arguments parsed together in the order given, and the edit that turns the baseline
// into the record expected. The order matters: "/NOMOUSE", "/MOUSE" with no edit shows that the
// second undoes the first, which "/MOUSE" alone could not show, as the baseline already has the
// pointer on.
struct Row {
    std::vector<std::string> args;
    // A plain function pointer takes only lambdas without captures, so a row with a long text has
    // to build it again inside its lambda.
    void (*want)(Settings&); // the baseline's changes; everything else stays
};

// The record before the options: defaults, a profile's path, the host's logo time.
Settings Baseline() {
    // The fields not set below keep the record's defaults, which the rows ending in no change lean
    // on: a new default there turns up as failures in many rows at once.
    Settings s;
    // A path that is not empty, so that a refused "/PATH=" value, which keeps "/base", can be told
    // from an empty one, which clears the field.
    std::strcpy(s.szOutPath, "/base");
    // Differs from both values the logo options write, 0 for "/NOLOGO" and -1 for "/LOGO", so
    // either one shows as a change.
    s.lLogoTime = 3000;
    return s;
}

// ParseOptions over args as the program's arguments; *told gets what it wrote
// on its warnings.
bool Parse(std::vector<std::string> args, std::string* told, Unknown unknown = Unknown::Ignored) {
    // The words go to the parser as writable char pointers into args, which is this function's own
    // copy and outlives the call. No null pointer is added at the end as main would have it, so
    // the count passed is the only bound.
    std::vector<char*> argv{const_cast<char*>("prog")};
    // By reference, since the pointer must be into the string in args; one taken from a loop copy
    // would dangle after each turn.
    for (std::string& w : args)
        argv.push_back(w.data());
    char* text = nullptr;
    std::size_t size = 0;
    // Collects what is written to the stream in a malloc'ed buffer that grows as needed; text and
    // size are filled in by the library, not here.
    std::FILE* warnings = open_memstream(&text, &size);
    const bool taken =
        ParseOptions(static_cast<int>(argv.size()), argv.data(), warnings, unknown);
    // Has to come before text and size are read: they are only brought up to date by a flush or
    // the close.
    std::fclose(warnings);
    *told = std::string(text, size);
    // The buffer belongs to the caller once the stream is closed; *told already holds its own
    // copy, taken by length.
    std::free(text);
    return taken;
}

// Runs each row on a fresh record under one edition. The parser's return value and its warnings
// are dropped here, so a row may hold refused or unknown words; those are judged by the tests that
// call Parse themselves.
void Check(const Edition& edition, std::initializer_list<Row> rows) {
    SelectEdition(edition);
    for (const Row& row : rows) {
        // Reset for every row, so that no row sees what an earlier one set. The expected record is
        // copied from it before the parse, so the two differ by the row's edit alone.
        CaptureSettings = Baseline();
        Settings want = CaptureSettings;
        row.want(want);
        std::string told;
        Parse(row.args, &told);
        std::string shown;
        for (const std::string& a : row.args)
            shown += a + " ";
        // Compared as text, so a failure prints the fields by name. Character fields are compared
        // up to their terminator; bytes left behind it do not count.
        EXPECT_EQ(Dump(CaptureSettings), Dump(want)) << edition.moduleName << ": " << shown;
    }
    // The tests that call Parse or ParseGrabOptions without choosing an edition expect this one,
    // for instance the refusals that follow Check in the delay test.
    SelectEdition(kGlimsnapEdition);
}

// For rows that end where they began: the words are refused, unknown, undone by a later one, or
// set what the baseline has already.
void Nothing(Settings&) {}

// A monitor given by number or name changes two fields, the grab mode and the text. The word
// "pointer" changes the mode and leaves szMonitor as in the baseline, so its rows set Partial by
// hand.
void MonitorNamed(Settings& s, const char* which) {
    s.Partial = GrabMode::Monitor;
    std::strcpy(s.szMonitor, which);
}

// Each option stands in its full spelling. A word that changes a field has a row of its own, and
// its opposite comes after it in a second row, which must lead back to the baseline. The logo pair
// is the exception: "/NOLOGO" then "/LOGO" ends at -1, not at the baseline's 3000.
TEST(ParseOptions, EveryRowByItsFullText) {
    Check(kGlimsnapEdition,
          {
              {{"/PATH=/tmp/Pics"}, [](Settings& s) { std::strcpy(s.szOutPath, "/tmp/Pics"); }},
              {{"/FILE=SHOT0012"},
               [](Settings& s) {
                   // The digits in the name set the file number too: "SHOT0012" is stored as
                   // typed, being 8 bytes already, and its 12 goes to sFileNbr.
                   std::strcpy(s.szOutName, "SHOT0012");
                   s.sFileNbr = 12;
               }},
              {{"/NONBR"}, [](Settings& s) { s.bNbrFiles = 0; }},
              {{"/NOMOUSE", "/MOUSE"}, Nothing},
              {{"/NOMOUSE"}, [](Settings& s) { s.MousePtr = 0; }},
              {{"/NOSOUND", "/SOUND"}, Nothing},
              {{"/NOSOUND"}, [](Settings& s) { s.Sound = 0; }},
              {{"/PART", "/FULL"}, Nothing},
              {{"/PART"}, [](Settings& s) { s.Partial = GrabMode::Partial; }},
              {{"/ACTIVE"}, [](Settings& s) { s.Partial = GrabMode::ActiveWindow; }},
              {{"/MIN"}, [](Settings& s) { s.bStartMin = 1; }},
              {{"/CLIPBOARD"}, [](Settings& s) { s.bSaveClip = 1; }},
              {{"/CLIPBOARD", "/NOCLIPBOARD"}, Nothing},
              {{"/NOBMP", "/BMP"}, Nothing},
              {{"/NOBMP"}, [](Settings& s) { s.bSaveBMP = 0; }},
              {{"/PSEGVELT", "/NOPSEGVELT"}, Nothing},
              {{"/PSEGSCALE=0.5"}, [](Settings& s) { s.dPsegScale = 0.5; }},
              {{"/PSEGINVERT"}, [](Settings& s) { s.bPsegInvert = 1; }},
              {{"/PSEGVELT"}, [](Settings& s) { s.bSavePSEG = 1; }},
              {{"/PSFIT"}, [](Settings& s) { s.bPSFit = 1; }},
              {{"/PSFIT", "/PSNOFIT"}, Nothing},
              {{"/PSEPS", "/PSPS"}, Nothing},
              {{"/PSEPS"}, [](Settings& s) { s.iPSFormat = PsFormat::Eps; }},
              {{"/PSLANDSCAPE"}, [](Settings& s) { s.iPSRotate = PsRotation::Landscape; }},
              {{"/PSLANDSCAPE", "/PSPORTRAIT"}, Nothing},
              {{"/PSBW", "/PSCOLOR"}, Nothing},
              {{"/PSBW"}, [](Settings& s) { s.iPSColor = PsColour::BlackWhite; }},
              {{"/PSBOTH"}, [](Settings& s) { s.iPSColor = PsColour::Both; }},
              {{"/PSSCALE=1.5"}, [](Settings& s) { s.dPSScale = 1.5; }},
              {{"/PS"}, [](Settings& s) { s.bSavePS = 1; }},
              {{"/PS", "/NOPS"}, Nothing},
              {{"/DSIZE=6"}, [](Settings& s) { s.sDitherSize = DitherSize::Six; }},
              {{"/DSIZE=8"}, [](Settings& s) { s.sDitherSize = DitherSize::Eight; }},
              {{"/DSIZE=8", "/DSIZE=4"}, Nothing},
              {{"/DMATRIX=DIAMOND"}, [](Settings& s) { s.sDitherMatrix = DitherPattern::Diamond; }},
              {{"/DMATRIX=SQUARE", "/DMATRIX=DIAGONAL"}, Nothing},
              {{"/PRIORITY=NORMAL"}, [](Settings& s) { s.iPriority = Priority::Normal; }},
              {{"/PRIORITY=NORMAL", "/PRIORITY=LOW"}, Nothing},
              {{"/CMDFILE=notify-send Done"},
               [](Settings& s) { std::strcpy(s.szCmdFile, "notify-send Done"); }},
              {{"/NOLOGO", "/LOGO"}, [](Settings& s) { s.lLogoTime = -1; }},
              {{"/NOLOGO"}, [](Settings& s) { s.lLogoTime = 0; }},
              {{"/24BIT"}, [](Settings& s) { s.b24Bit = 1; }},
          });
}

// An argument goes to the first row whose prefix it begins with, so a row with a longer word has
// to be tried before a shorter one that starts the same. "/PSFIT" sets bPSFit only because "/PS"
// comes later; "/PSX" fits no longer row and falls through to "/PS", and "/PSEGX" stops at
// "/PSEG". A row added in the wrong place would take its neighbours' words.
TEST(ParseOptions, PrefixesAndTheOrderOfTests) {
    // Some rows put the opposite word first, as in "/NOMO", "/MO", because the short word sets the
    // default and would show nothing alone. In the row with "/PART", the words "/FUL", "/MI",
    // "/AC" and "/BM" are each a letter short of their prefix, so the grab stays partial.
    Check(kGlimsnapEdition,
          {
              // The shortest texts that select their rows.
              {{"/NOMO", "/MO"}, Nothing},
              {{"/NOSO"}, [](Settings& s) { s.Sound = 0; }},
              {{"/NOSO", "/SO"}, Nothing},
              {{"/ACT"}, [](Settings& s) { s.Partial = GrabMode::ActiveWindow; }},
              {{"/CLIP"}, [](Settings& s) { s.bSaveClip = 1; }},
              {{"/DS=6"}, [](Settings& s) { s.sDitherSize = DitherSize::Six; }},
              {{"/DM=SQ"}, [](Settings& s) { s.sDitherMatrix = DitherPattern::Square; }},
              {{"/PR=NOR"}, [](Settings& s) { s.iPriority = Priority::Normal; }},
              {{"/CM=x"}, [](Settings& s) { std::strcpy(s.szCmdFile, "x"); }},
              {{"/NOLOGO", "/LO"}, [](Settings& s) { s.lLogoTime = -1; }},
              {{"/24"}, [](Settings& s) { s.b24Bit = 1; }},
              {{"/PSEGINV"}, [](Settings& s) { s.bPsegInvert = 1; }},
              {{"/PSEGSC=3"}, [](Settings& s) { s.dPsegScale = 3.0; }},
              // Shorter than the prefix: the row is not taken.
              {{"/PATH"}, Nothing},
              {{"/FILE"}, Nothing},
              {{"/PART", "/FUL", "/MI", "/AC", "/BM"},
               [](Settings& s) { s.Partial = GrabMode::Partial; }},
              {{"/NONB"},
               [](Settings& s) {
                   s.lLogoTime = 0;
               }}, // "/NO" of "/NOLOGO" takes it
                   // Later rows catch what earlier ones do not take.
              {{"/PSX"}, [](Settings& s) { s.bSavePS = 1; }},
              {{"/PSEGX"}, [](Settings& s) { s.bSavePSEG = 1; }},
              {{"/PS", "/NOPSX"}, Nothing},
              {{"/PSEGVELT", "/NOPSEGX"}, Nothing},
              {{"/NOFOO"}, [](Settings& s) { s.lLogoTime = 0; }},
              {{"/NOBMPX"}, [](Settings& s) { s.bSaveBMP = 0; }},
              {{"/MINIMISED"}, [](Settings& s) { s.bStartMin = 1; }},
              {{"/LOWER"}, [](Settings& s) { s.lLogoTime = -1; }},
              // Not options.
              {{"PATH=/x", "", "/", "-", "--", "/X", "---PS", "+PS", "-/PS", "/-PS"}, Nothing},
          });
}

// Values are read leniently in form but strictly in meaning. In "/pssCale= -1e-1x" the leading
// blank and the trailing letter are passed over and -0.1 is stored; "abc", "nan" and 0 leave the
// scale alone. A choice is known by as few letters as tell it apart: "SQ" is enough for the square
// pattern, while "DIA" could be diagonal or diamond and is refused.
TEST(ParseOptions, EdgeCasesOfValues) {
    // The rows for "/CMDFILE" set "x" first because the baseline's command is empty: an empty
    // value then shows as clearing it, while a missing "=" or a text too long shows as leaving
    // "x". "/DSIZE=65542" is 65536 + 6, so a conversion to 16 bits would wrongly make it size 6.
    Check(
        kGlimsnapEdition,
        {
            // Paths, names and commands keep the case they were typed in.
            {{"/path=c:\\pics"}, [](Settings& s) { std::strcpy(s.szOutPath, "c:\\pics"); }},
            {{"/file=Shot"}, [](Settings& s) { std::strcpy(s.szOutName, "Shot0000"); }},
            {{"/cmdfile=Run.sh A=B"}, [](Settings& s) { std::strcpy(s.szCmdFile, "Run.sh A=B"); }},
            {{"/CMDFILE=x", "/CMDFILE="}, Nothing},
            {{"/CMDFILE=x", "/CMDFILE"}, [](Settings& s) { std::strcpy(s.szCmdFile, "x"); }},
            {{"/CMDFILE=x", "/CMDFILE=" + std::string(568, 'c')},
             [](Settings& s) { std::strcpy(s.szCmdFile, "x"); }},
            {{"/CMDFILE=" + std::string(567, 'c')},
             [](Settings& s) {
                 // The longest command taken: 567 bytes with the terminator at index 567. The row
                 // before it, with 568, is refused and keeps the earlier command.
                 std::memset(s.szCmdFile, 'c', 567);
                 s.szCmdFile[567] = '\0';
             }},
            {{"/PATH=/" + std::string(255, 'p')}, Nothing},
            {{"/PATH=/" + std::string(254, 'p')},
             [](Settings& s) {
                 // "/" and 254 letters are 255 bytes, which with the terminator fill the 256 given
                 // here; one letter more, in the row before, is refused whole instead of being
                 // cut.
                 std::snprintf(s.szOutPath, 256, "/%s", std::string(254, 'p').c_str());
             }},
            {{"/PATH="}, [](Settings& s) { s.szOutPath[0] = '\0'; }},
            // Scales: no "=", no number or exactly 0 leave the field.
            {{"/PSEGSCALE"}, Nothing},
            {{"/PSEGSCALE=abc"}, Nothing},
            {{"/PSEGSCALE=0"}, Nothing},
            {{"/PSEGSCALE=nan"}, Nothing},
            {{"/PSEGSCALE=25"}, [](Settings& s) { s.dPsegScale = 25.0; }},
            {{"/pssCale= -1e-1x"}, [](Settings& s) { s.dPSScale = -0.1; }},
            // Choices compare without regard to case, and by prefix.
            {{"/DMATRIX=circle"}, [](Settings& s) { s.sDitherMatrix = DitherPattern::Circle; }},
            {{"/DMATRIX=SQ"}, [](Settings& s) { s.sDitherMatrix = DitherPattern::Square; }},
            {{"/DMATRIX=Diamant"}, [](Settings& s) { s.sDitherMatrix = DitherPattern::Diamond; }},
            {{"/DMATRIX=CROSS"}, Nothing},
            {{"/DMATRIX=DIA"}, Nothing},
            {{"/DMATRIX"}, Nothing},
            {{"/DSIZE=5"}, Nothing},
            {{"/DSIZE= +6mm"}, [](Settings& s) { s.sDitherSize = DitherSize::Six; }},
            {{"/DSIZE=65542"}, Nothing}, // an integer, not its low 16 bits
            {{"/PRIORITY=nor", "/priority=lowest"}, Nothing},
            {{"/PRIORITY=IDLE"}, Nothing},
            {{"/PRIORITY=NO"}, Nothing},
            // The file name and its number.
            {{"/FILE=X12Y"},
             [](Settings& s) {
                 // With numbering on, the name is filled to 8 bytes with the file number, padded
                 // with zeros. "X12Y" has 4 bytes, so 4 digits follow: "0012", the 12 being read
                 // from the middle of the name.
                 std::strcpy(s.szOutName, "X12Y0012");
                 s.sFileNbr = 12;
             }},
            {{"/FILE=AB"}, [](Settings& s) { std::strcpy(s.szOutName, "AB000000"); }},
            {{"/FILE=A123"},
             [](Settings& s) {
                 // The number stops at 99: the 123 in "A123" is stored as 99, and the 4 bytes left
                 // over are filled with "0099".
                 std::strcpy(s.szOutName, "A1230099");
                 s.sFileNbr = 99;
             }},
            {{"/NONBR", "/FILE=AB"},
             [](Settings& s) {
                 // A name without digits leaves numbering off and is stored bare, with no zeros
                 // after it.
                 std::strcpy(s.szOutName, "AB");
                 s.bNbrFiles = 0;
             }},
            {{"/FILE=AB", "/NONBR"},
             [](Settings& s) {
                 // The same two words the other way round: the name has its digits before
                 // numbering is switched off, and they stay.
                 std::strcpy(s.szOutName, "AB000000");
                 s.bNbrFiles = 0;
             }},
            {{"/NONBR", "/FILE=PIC7"},
             [](Settings& s) {
                 // Digits in the name switch numbering on again in spite of the "/NONBR" before
                 // it, which is why bNbrFiles is not set to 0 here.
                 std::strcpy(s.szOutName, "PIC70007");
                 s.sFileNbr = 7;
             }},
            {{"/NONBR", "/FILE=LONGNAMEXYZ"},
             [](Settings& s) {
                 // Without numbering the name may take all 8 bytes; the rest, "XYZ", is cut off.
                 std::strcpy(s.szOutName, "LONGNAME");
                 s.bNbrFiles = 0;
             }},
            {{"/FILE=1234567890"},
             [](Settings& s) {
                 // Numbering wants at least two digits, so 6 bytes of the name are kept, "123456",
                 // and the number, held at 99, follows them.
                 std::strcpy(s.szOutName, "12345699");
                 s.sFileNbr = 99;
             }},
            {{"/FILE=SHOT0012", "/FILE=NEW"},
             [](Settings& s) {
                 // "NEW" brings no digits, so the number 12 from the earlier "/FILE" stays in
                 // force and fills the 5 free bytes as "00012".
                 std::strcpy(s.szOutName, "NEW00012");
                 s.sFileNbr = 12;
             }},
            {{"/FILE="}, Nothing}, // no name: hidden files ".BMP"
            {{"/FILE=ab12cdef"},
             [](Settings& s) {
                 // 8 bytes with a number inside: the name gives up its last two, "ef", to make
                 // room for the 12 found in it.
                 std::strcpy(s.szOutName, "ab12cd12");
                 s.sFileNbr = 12;
             }},
        });
}

// Texts are never cut inside a character; a directory or a command that does not
// fit is refused whole, and so is a name holding "/", with its number.
TEST(ParseOptions, TextsAreNeverCutInsideACharacterNorLeaveTheirDirectory) {
    Check(kGlimsnapEdition,
          {
              // 9 bytes: cut to 8 between characters; numbering keeps 6 bytes or fewer.
              {{"/FILE=a\u00e9\u00e9\u00e9\u00e9"},
               [](Settings& s) { std::strcpy(s.szOutName, "a\u00e9\u00e9000"); }},
              {{"/NONBR", "/FILE=a\u00e9\u00e9\u00e9\u00e9"},
               [](Settings& s) {
                   // Four two-byte characters after the "a" make 9 bytes, and a cut at 8 would
                   // fall inside the last one, so 7 are kept.
                   std::strcpy(s.szOutName, "a\u00e9\u00e9\u00e9");
                   s.bNbrFiles = 0;
               }},
              {{"/FILE=abcde\u20ac1"}, [](Settings& s) { std::strcpy(s.szOutName, "abcde000"); }},
              // Bytes that are not UTF-8 stay as they are.
              {{"/FILE=\377\3767"},
               [](Settings& s) {
                   // An octal escape ends after three digits, so the text typed is two bytes and
                   // the digit 7, and the 5 free bytes are filled with "00007".
                   std::strcpy(s.szOutName, "\377\376700007");
                   s.sFileNbr = 7;
               }},
              {{"/FILE=../../ab"}, Nothing},
              {{"/FILE=a/b12"}, Nothing},
              {{"/FILE=ABCDEFGH/"}, Nothing},
              {{"/NONBR", "/FILE=x/"}, [](Settings& s) { s.bNbrFiles = 0; }},
              {{"/PATH=/" + std::string(252, 'p') + "\u00e9"}, // 255 bytes
               [](Settings& s) {
                   // 1 + 252 + 2 bytes make 255, the most that fits. With 253 letters the last
                   // character would end at 256, and the path is refused instead of losing that
                   // character.
                   std::strcpy(s.szOutPath, ("/" + std::string(252, 'p') + "\u00e9").c_str());
               }},
              {{"/PATH=/" + std::string(253, 'p') + "\u00e9"}, Nothing},
              {{"/PATH=/tmp/\377\376"},
               [](Settings& s) { std::strcpy(s.szOutPath, "/tmp/\377\376"); }},
              {{"/CMDFILE=" + std::string(565, 'c') + "\u00e9"}, // 567 bytes
               [](Settings& s) {
                   // The same limit for the command: 565 + 2 bytes are 567. One letter more is
                   // refused, and the next row shows the "x" given before it staying.
                   std::strcpy(s.szCmdFile, (std::string(565, 'c') + "\u00e9").c_str());
               }},
              {{"/CMDFILE=x", "/CMDFILE=" + std::string(566, 'c') + "\u00e9"},
               [](Settings& s) { std::strcpy(s.szCmdFile, "x"); }},
          });
}

// The low priority goes by the word IDLE in this edition and LOW is refused. "/PRIORITY=LOW" alone
// cannot show that, since the baseline is low already; the row that sets NORMAL first can, as it
// stays normal. The logo and 24-bit words set nothing, and with no "/NO" row here, "/NOFOO" has
// nowhere to fall through to.
TEST(ParseOptions, EarlierEditionHasItsOwnIdsAndFewerOptions) {
    Check(kGlimmetEdition,
          {
              {{"/PSEPS"}, [](Settings& s) { s.iPSFormat = PsFormat::Eps; }},
              {{"/PSEPS", "/PSPS"}, Nothing},
              {{"/PSLANDSCAPE"}, [](Settings& s) { s.iPSRotate = PsRotation::Landscape; }},
              {{"/PSLANDSCAPE", "/PSPORTRAIT"}, Nothing},
              {{"/PSBW"}, [](Settings& s) { s.iPSColor = PsColour::BlackWhite; }},
              {{"/PSBOTH"}, [](Settings& s) { s.iPSColor = PsColour::Both; }},
              {{"/PSBW", "/PSCOLOR"}, Nothing},
              {{"/PRIORITY=NORMAL"}, [](Settings& s) { s.iPriority = Priority::Normal; }},
              {{"/PRIORITY=NORMAL", "/PRIORITY=idle"}, Nothing},
              {{"/PRIORITY=NORMAL", "/PRIORITY=IDL"}, Nothing},
              {{"/PRIORITY=LOW"}, Nothing}, // no such word here
              {{"/PRIORITY=NORMAL", "/PRIORITY=LOW"},
               [](Settings& s) { s.iPriority = Priority::Normal; }},
              {{"/CMDFILE=x", "/LOGO", "/NOLOGO", "/NOFOO", "/24BIT", "/24"}, Nothing},
              // Without its own row, "/PSEGINVERT" is taken by "/PSEG".
              {{"/PSEGINVERT"}, [](Settings& s) { s.bSavePSEG = 1; }},
              {{"/NONBR", "/FILE=AB", "/PS"},
               [](Settings& s) {
                   // The rows after the name still work as in the other edition: the name stays
                   // bare under "/NONBR" and "/PS" is taken.
                   std::strcpy(s.szOutName, "AB");
                   s.bNbrFiles = 0;
                   s.bSavePS = 1;
               }},
          });
}

// "-" and "--" lead an option as "/" does: the same rows, prefixes and order
// of tests, the value after "=" as typed.
TEST(ParseOptions, DashesLeadOptionsAsTheSlashDoes) {
    // Case is ignored in the option's word but kept in the value, as "--file=Shot0012" shows. The
    // value starts at the first "=", so a second one belongs to it: "-PATH=/tmp/x=y" gives
    // "/tmp/x=y".
    Check(kGlimsnapEdition,
          {
              {{"--path=/tmp/Pics"}, [](Settings& s) { std::strcpy(s.szOutPath, "/tmp/Pics"); }},
              {{"-PATH=/tmp/x=y"}, [](Settings& s) { std::strcpy(s.szOutPath, "/tmp/x=y"); }},
              {{"--file=Shot0012"},
               [](Settings& s) {
                   std::strcpy(s.szOutName, "Shot0012");
                   s.sFileNbr = 12;
               }},
              {{"-nomouse"}, [](Settings& s) { s.MousePtr = 0; }},
              {{"--nomo", "-mo"}, Nothing},
              {{"--part"}, [](Settings& s) { s.Partial = GrabMode::Partial; }},
              {{"-act"}, [](Settings& s) { s.Partial = GrabMode::ActiveWindow; }},
              {{"--ps"}, [](Settings& s) { s.bSavePS = 1; }},
              {{"-psx"}, [](Settings& s) { s.bSavePS = 1; }},
              {{"--psegscale=3"}, [](Settings& s) { s.dPsegScale = 3.0; }},
              {{"-pseps"}, [](Settings& s) { s.iPSFormat = PsFormat::Eps; }},
              {{"--nopsegx", "/PSEGVELT", "--nopsegvelt"}, Nothing},
              {{"--nofoo"}, [](Settings& s) { s.lLogoTime = 0; }},
              {{"-dmatrix=circle"}, [](Settings& s) { s.sDitherMatrix = DitherPattern::Circle; }},
              {{"--priority=low"}, [](Settings& s) { s.iPriority = Priority::Low; }},
              {{"--cmdfile=echo a=b"}, [](Settings& s) { std::strcpy(s.szCmdFile, "echo a=b"); }},
              {{"--pa"}, Nothing}, // shorter than the prefix of "/PATH="
              // The program's own words set nothing here.
              {{"--help", "--version", "--grab", "-h", "-V"}, Nothing},
          });
    // Dashes do not widen the choice of the earlier edition: "--logo" and "-24bit" are as unknown
    // to it as with a slash.
    Check(kGlimmetEdition,
          {
              {{"--pseps"}, [](Settings& s) { s.iPSFormat = PsFormat::Eps; }},
              {{"-priority=idle"}, [](Settings& s) { s.iPriority = Priority::Low; }},
              {{"--logo", "-24bit"}, Nothing},
          });
}

// What matches no row is named on standard error, once however often it is
// given, in the form it was typed; what a row takes, and the program's own
// words, are not.
TEST(ParseOptions, UnknownOptionsAreNamedOnce) {
    // The warnings must match to the byte, in the order of first appearance. A repeat counts by
    // its spelling: the second "/X" is silent, yet "/PA" and "--pa" get a line each though they
    // mean the same. Words without a lead, the empty word and a lone "-" are named too.
    const struct {
        const Edition* edition;
        std::vector<std::string> args;
        const char* told;
    } cases[] = {
        {&kGlimsnapEdition, {"/PS", "--mouse", "-nofoo", "--help", "--version", "--grab"}, ""},
        {&kGlimsnapEdition,
         {"/X", "--bogus", "/X", "word", "--bogus", "", "-"},
         "glimsnap: unknown option ignored: \"/X\"\n"
         "glimsnap: unknown option ignored: \"--bogus\"\n"
         "glimsnap: unknown option ignored: \"word\"\n"
         "glimsnap: unknown option ignored: \"\"\n"
         "glimsnap: unknown option ignored: \"-\"\n"},
        {&kGlimsnapEdition, {"/PA", "--pa"},
         "glimsnap: unknown option ignored: \"/PA\"\n"
         "glimsnap: unknown option ignored: \"--pa\"\n"},
        // Options of the other edition are unknown here.
        {&kGlimmetEdition, {"/CMDFILE=x", "--logo", "/PS", "-24"},
         "glimmet: unknown option ignored: \"/CMDFILE=x\"\n"
         "glimmet: unknown option ignored: \"--logo\"\n"
         "glimmet: unknown option ignored: \"-24\"\n"},
    };
    // The settings record is not reset or looked at in this loop; only the warnings count, and
    // they begin with the name of the edition selected.
    for (const auto& c : cases) {
        SelectEdition(*c.edition);
        std::string told;
        Parse(c.args, &told);
        EXPECT_EQ(told, c.told) << c.edition->moduleName << " " << c.args[0];
    }
    SelectEdition(kGlimsnapEdition);
}

// The delay in seconds, kept as tenths, in every spelling the peers use; the
// earlier edition has none.
TEST(ParseOptions, DelayInSecondsAsTenths) {
    // "-d" takes the following argument as its value and "=" forms carry their own. Halves round
    // up: 1.25 seconds are 12.5 tenths and are stored as 13.
    Check(kGlimsnapEdition,
          {
              {{"/DELAY=3"}, [](Settings& s) { s.iDelay = 30; }},
              {{"--delay=0.5"}, [](Settings& s) { s.iDelay = 5; }},
              {{"-d", "1.25"}, [](Settings& s) { s.iDelay = 13; }},
              {{"--delay", "60", "/PS"},
               [](Settings& s) {
                   // 60 seconds is the top of the range and is still taken. "/PS" behind it shows
                   // that just one argument is used up as the value.
                   s.iDelay = 600;
                   s.bSavePS = 1;
               }},
              {{"-de=2", "/DELAY=0"}, Nothing},
              {{"/DELAY=2", "/DELAY=61"}, [](Settings& s) { s.iDelay = 20; }},
          });
    // The earlier edition has neither spelling, so the "3" after "-d" is no value there and
    // changes nothing.
    Check(kGlimmetEdition, {{{"/DELAY=3"}, Nothing}, {{"-d", "3"}, Nothing}});
    // The range holds for the number as typed: 60.01 would round to 600 tenths, the largest delay
    // allowed, and is refused all the same. Unlike the scales, a delay takes no exponent, so "1e1"
    // is refused. A value given as its own argument is quoted with its option, "-d soon".
    const struct {
        std::vector<std::string> args;
        const char* told;
    } refused[] = {
        {{"/DELAY=-1"}, "the delay is no number of seconds from 0 to 60: \"/DELAY=-1\""},
        {{"/DELAY=60.01"}, "the delay is no number of seconds from 0 to 60: \"/DELAY=60.01\""},
        {{"-d", "soon"}, "the delay is no number of seconds from 0 to 60: \"-d soon\""},
        {{"--delay=1e1"}, "the delay is no number of seconds from 0 to 60: \"--delay=1e1\""},
        {{"--delay="}, "the delay is no number of seconds from 0 to 60: \"--delay=\""},
        {{"-d"}, "it needs \"=\" and a value: \"-d\""},
    };
    for (const auto& c : refused) {
        CaptureSettings = Baseline();
        std::string told;
        EXPECT_FALSE(Parse(c.args, &told)) << c.args[0];
        EXPECT_EQ(told, std::string("glimsnap: option refused, ") + c.told + "\n");
        // A refused delay must leave the baseline's 0, not a part of the number read so far.
        EXPECT_EQ(CaptureSettings.iDelay, 0);
    }
}

// The JPEG output and its quality, as its row gives them: the main edition's
// alone; /JPEGQUALITY= is told from /JPEG by its longer prefix.
TEST(ParseOptions, JpegAndItsQuality) {
    Check(kGlimsnapEdition, {
                                {{"/JPEG"}, [](Settings& s) { s.bSaveJPEG = 1; }},
                                {{"--jpeg", "/nojpeg"}, Nothing},
                                {{"/JPEGX"}, [](Settings& s) { s.bSaveJPEG = 1; }},
                                {{"/JPEGQUALITY=75"}, [](Settings& s) { s.iJpegQuality = 75; }},
                                {{"-jpegq=1", "/JPEG"},
                                 [](Settings& s) {
                                     s.iJpegQuality = 1;
                                     s.bSaveJPEG = 1;
                                 }},
                                {{"/JPEGQUALITY=100"}, [](Settings& s) { s.iJpegQuality = 100; }},
                                // /NOJ is no word of its own: /NO... turns the logo off
                                {{"/NOJ"}, [](Settings& s) { s.lLogoTime = 0; }},
                            });
    Check(kGlimmetEdition, {{{"/JPEG"}, Nothing}, {{"/JPEGQUALITY=50"}, Nothing}});
    for (const char* bad :
         {"/JPEGQUALITY=0", "/JPEGQUALITY=101", "/JPEGQUALITY=9x", "/JPEGQUALITY="}) {
        CaptureSettings = Baseline();
        std::string told;
        EXPECT_FALSE(Parse({bad}, &told)) << bad;
        EXPECT_EQ(told, std::string("glimsnap: option refused, the quality is no whole number "
                                    "from 1 to 100: \"") +
                            bad + "\"\n");
        EXPECT_EQ(CaptureSettings.iJpegQuality, 90);
    }
}

// Dated names beside the numbered ones: /DATED alone keeps the pattern, with
// "=" it sets one; /NUMBERED brings back the numbered name, a name without a
// number getting one as /FILE= gives it. The main edition's alone.
TEST(ParseOptions, DatedAndNumberedNames) {
    Check(kGlimsnapEdition, {
                                {{"/DATED"}, [](Settings& s) { s.bDatedNames = 1; }},
                                {{"--dated=shot %F %T"},
                                 [](Settings& s) {
                                     s.bDatedNames = 1;
                                     std::strcpy(s.szDatePattern, "shot %F %T");
                                 }},
                                {{"/DATED", "/NUMBERED"}, Nothing},
                                {{"/NONBR", "/FILE=AB", "-numbered"},
                                 [](Settings& s) { std::strcpy(s.szOutName, "AB000000"); }},
                                {{"/NONBR", "/FILE=X12Y", "/DAT", "/NUM"},
                                 [](Settings& s) {
                                     std::strcpy(s.szOutName, "X12Y0012");
                                     s.sFileNbr = 12;
                                 }},
                            });
    Check(kGlimmetEdition,
          {{{"/DATED"}, Nothing}, {{"/NONBR", "/NUMBERED"}, [](Settings& s) { s.bNbrFiles = 0; }}});
    for (const std::string& bad :
         std::vector<std::string>{"/DATED=", "/DATED=%Y/%m", "/DATED=" + std::string(256, 'd')}) {
        CaptureSettings = Baseline();
        std::string told;
        EXPECT_FALSE(Parse({bad}, &told)) << bad;
        EXPECT_EQ(told, "glimsnap: option refused, the pattern is empty, holds \"/\" or is "
                        "longer than 255 bytes: \"" +
                            bad + "\"\n");
        EXPECT_EQ(Dump(CaptureSettings), Dump(Baseline())) << bad;
    }
}

// No two words of an edition share the prefix that decides: an argument is
// never taken by the row that happens to come first.
TEST(ParseOptions, NoTwoRowsDecideOnTheSamePrefix) {
    for (const Edition* ed : {&kGlimsnapEdition, &kGlimmetEdition}) {
        SelectEdition(*ed);
        const std::vector<const OptionRow*> rows = OfferedOptions();
        EXPECT_GT(rows.size(), 30u);
        for (const OptionRow* a : rows)
            for (const OptionRow* b : rows)
                if (a != b && a->prefix == b->prefix) {
                    EXPECT_NE(std::string(a->text, a->prefix), std::string(b->text, b->prefix))
                        << ed->moduleName;
                }
    }
    SelectEdition(kGlimsnapEdition);
}

// A monitor by "pointer", number or name makes the grab a monitor grab; "/MO"
// is still /MOUSE. The earlier edition has no monitor grab.
TEST(ParseOptions, MonitorByPointerNumberOrName) {
    // The word "pointer" counts in any case but only as a whole, so "pointers" is a monitor's
    // name. After "/MONITOR=2" it also has to clear the "2", since the row expects szMonitor as in
    // the baseline.
    Check(kGlimsnapEdition,
          {
              {{"--monitor=pointer"}, [](Settings& s) { s.Partial = GrabMode::Monitor; }},
              {{"/MONITOR=Pointer"}, [](Settings& s) { s.Partial = GrabMode::Monitor; }},
              {{"/MON=2"}, [](Settings& s) { MonitorNamed(s, "2"); }},
              {{"-monitor=HDMI-1"}, [](Settings& s) { MonitorNamed(s, "HDMI-1"); }},
              {{"/MONITOR=pointers"}, [](Settings& s) { MonitorNamed(s, "pointers"); }},
              {{"/MONITOR=2", "/MONITOR=pointer"},
               [](Settings& s) { s.Partial = GrabMode::Monitor; }},
              {{"/MONITOR=2", "/ACTIVE"},
               [](Settings& s) {
                   MonitorNamed(s, "2");
                   // Has to follow MonitorNamed, which sets Partial itself. The later "/ACTIVE"
                   // changes the grab mode, and the monitor's text stays in the record.
                   s.Partial = GrabMode::ActiveWindow;
               }},
              // "/MO" stays /MOUSE.
              {{"/NOMOUSE", "/MO"}, Nothing},
          });
    // With no monitor row, "/MONITOR=2" begins with "/MO" and is taken as "/MOUSE", which undoes
    // the "/NOMOUSE" before it.
    Check(kGlimmetEdition, {{{"/NOMOUSE", "/MONITOR=2"}, Nothing}});
    // Three refused forms: no "=", an empty value, and a text of kMonitorSize bytes, which would
    // leave no room for its terminator.
    for (const std::string& arg : {std::string("/MONITOR"), std::string("--monitor="),
                                   "/MONITOR=" + std::string(kMonitorSize, 'x')}) {
        CaptureSettings = Baseline();
        std::string told;
        EXPECT_FALSE(Parse({arg}, &told)) << arg;
        EXPECT_NE(told.find("option refused"), std::string::npos) << told;
        // The mode must not switch before the value is accepted, or the refusal would leave a
        // monitor grab without a monitor.
        EXPECT_FALSE(CaptureSettings.Partial.Is(GrabMode::Monitor)) << arg;
    }
}

// For a one-shot grab an unknown argument fails the parse and is named once,
// in the form it was typed; known options beside it are still applied.
TEST(ParseOptions, UnknownOptionsRefusedForScripts) {
    // The wording differs from the lenient mode, "unknown option:" in place of "unknown option
    // ignored:", and the result turns false. The program's own words, such as "-h" and "--grab",
    // still pass without a message.
    const struct {
        std::vector<std::string> args;
        const char* told;
        bool taken;
    } cases[] = {
        {{"/PS", "-h", "-V", "--grab"}, "", true},
        {{"-x", "/PS", "-x", "shot.png"},
         "glimsnap: unknown option: \"-x\"\n"
         "glimsnap: unknown option: \"shot.png\"\n",
         false},
        {{"--pa"}, "glimsnap: unknown option: \"--pa\"\n", false},
    };
    for (const auto& c : cases) {
        CaptureSettings = Baseline();
        std::string told;
        EXPECT_EQ(Parse(c.args, &told, Unknown::Refused), c.taken) << c.args[0];
        EXPECT_EQ(told, c.told) << c.args[0];
    }
    CaptureSettings = Baseline();
    std::string told;
    // The unknown word stands first, so bSavePS shows that the parse went on after it and did not
    // stop there.
    Parse({"-x", "/PS"}, &told, Unknown::Refused);
    EXPECT_EQ(CaptureSettings.bSavePS, 1u);
}

// One grab's options from another process go over the record given, not over
// CaptureSettings; a start's options change nothing and are listed as typed;
// the refusals are joined into one reason.
TEST(ParseGrabOptions, OverTheRecordGivenWithoutTheStartsOptions) {
    // The global record and the one passed in start out equal, so writing to the wrong one shows
    // in one of the two comparisons below.
    CaptureSettings = Baseline();
    const Settings before = CaptureSettings;
    Settings s = Baseline();
    std::string refused;
    std::vector<std::string> startOnly;
    EXPECT_TRUE(ParseGrabOptions(s, {"--path=/there", "/PS", "-min", "/NOLOGO", "-d", "1.5", "/24B"},
                                 &refused, &startOnly));
    // Of the seven words only the path, "/PS" and the delay, 1.5 seconds as 15 tenths, may reach
    // the record. "-min", "/NOLOGO" and "/24B" are recognised, go to startOnly and do not make the
    // call fail.
    Settings want = Baseline();
    std::strcpy(want.szOutPath, "/there");
    want.bSavePS = 1;
    want.iDelay = 15;
    EXPECT_EQ(Dump(s), Dump(want));
    EXPECT_EQ(Dump(CaptureSettings), Dump(before));
    EXPECT_EQ(startOnly, (std::vector<std::string>{"-min", "/NOLOGO", "/24B"}));
    EXPECT_EQ(refused, "");

    // The first call left refused empty, so the text compared below is this call's own.
    s = Baseline();
    EXPECT_FALSE(ParseGrabOptions(s, {"/DSIZE=5", "/PS", "shot.png"}, &refused, &startOnly));
    // The messages are the parser's warnings without their line ends, joined by "; ". The accepted
    // "/PS" between the two refused words adds nothing.
    EXPECT_EQ(refused, "glimsnap: option refused, no such dither size: \"/DSIZE=5\"; "
                       "glimsnap: unknown option: \"shot.png\"");
}

// What travels to another process: a relative or home-led directory made
// whole, every other word as typed; and which row a word names.
TEST(WordForAnotherProcess, OnlyTheDirectoryIsMadeWhole) {
    // Copied into a string at once, because the setenv below may invalidate the pointer getenv
    // returned.
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    setenv("HOME", "/home/ann", 1);
    // The directory is joined as text and not tidied: "../up" becomes "/work/here/../up". An empty
    // value stays empty, and "--pa=shots" is too short for the path row, so it is passed on like
    // any other word, as is the relative command of "/CMDFILE".
    const struct {
        const char* word;
        const char* sent;
    } cases[] = {
        {"--path=shots", "--path=/work/here/shots"},
        {"/PATH=../up", "/PATH=/work/here/../up"},
        {"-path=~/Pictures", "-path=/home/ann/Pictures"},
        {"/PATH=/abs/dir", "/PATH=/abs/dir"},
        {"/PATH=", "/PATH="},
        {"--pa=shots", "--pa=shots"},
        {"/FILE=rel", "/FILE=rel"},
        {"/CMDFILE=./run.sh", "/CMDFILE=./run.sh"},
        {"shots", "shots"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordForAnotherProcess(c.word, "/work/here"), c.sent) << c.word;
    // With no working directory to put in front, a relative path travels as typed.
    EXPECT_EQ(WordForAnotherProcess("--path=shots", ""), "--path=shots") << "no directory known";
    // A HOME that was not set is unset again; setting it to "" would leave later tests a different
    // environment.
    if (home)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");

    // The word must be one that selects the "/CLIPBOARD" row under the usual prefix rules:
    // "--clip" does, "/CL" is too short, "/NOCLIPBOARD" has a row of its own, and a word without a
    // lead is no option.
    const struct {
        std::vector<std::string> args;
        bool names;
    } named[] = {
        {{"/BMP", "--clip"}, true},
        {{"-CLIPBOARD"}, true},
        {{"/NOCLIPBOARD"}, false},
        {{"/CL"}, false},
        {{"clipboard"}, false},
    };
    for (const auto& n : named) {
        // The cases are const, so the casts hold only as long as NamesOption does not write to its
        // arguments.
        std::vector<char*> argv{const_cast<char*>("prog")};
        for (const std::string& a : n.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        EXPECT_EQ(NamesOption(static_cast<int>(argv.size()), argv.data(), "/CLIPBOARD"), n.names)
            << n.args.back();
    }
}

// A value an option refuses leaves its field and is named on standard error,
// once, with the reason, and the parse says so; a taken value, or an option
// that is merely unknown, does not make the parse fail.
TEST(ParseOptions, RefusedValuesAreNamedWithTheirReason) {
    // Both are one byte over their limit: "/" and 255 letters are 256 bytes against 255, and the
    // command has 568 against 567.
    const std::string longPath = "/PATH=/" + std::string(255, 'p');
    const std::string longCommand = "/CMDFILE=" + std::string(568, 'c');
    // told is a std::string here because some of the texts are put together from the long words
    // above. Repeats follow the rule for unknown words: the same long command twice gives one
    // line, "--file=" and "/FILE=" give two.
    const struct {
        const Edition* edition;
        std::vector<std::string> args;
        std::string told;
        bool taken;
    } cases[] = {
        {&kGlimsnapEdition,
         {"/PATH=/tmp", "/FILE=AB", "/DSIZE=6", "/CMDFILE=", "/PSSCALE=2"},
         "",
         true},
        {&kGlimsnapEdition, {"/X"}, "glimsnap: unknown option ignored: \"/X\"\n", true},
        {&kGlimsnapEdition,
         {longPath},
         "glimsnap: option refused, the directory is longer than 255 bytes: \"" + longPath + "\"\n",
         false},
        {&kGlimsnapEdition,
         {"/FILE=a/b", "--file=", "/FILE="},
         "glimsnap: option refused, the name holds \"/\": \"/FILE=a/b\"\n"
         "glimsnap: option refused, the name is empty: \"--file=\"\n"
         "glimsnap: option refused, the name is empty: \"/FILE=\"\n",
         false},
        {&kGlimsnapEdition,
         {longCommand, longCommand},
         "glimsnap: option refused, the command is longer than 567 bytes: \"" + longCommand +
             "\"\n",
         false},
        {&kGlimsnapEdition,
         {"/PSSCALE=abc", "-psegscale=0", "/DSIZE=5", "/DMATRIX=CROSS", "/PRIORITY=IDLE"},
         "glimsnap: option refused, the scale is 0 or no number: \"/PSSCALE=abc\"\n"
         "glimsnap: option refused, the scale is 0 or no number: \"-psegscale=0\"\n"
         "glimsnap: option refused, no such dither size: \"/DSIZE=5\"\n"
         "glimsnap: option refused, no such dither pattern: \"/DMATRIX=CROSS\"\n"
         "glimsnap: option refused, no such priority: \"/PRIORITY=IDLE\"\n",
         false},
        {&kGlimsnapEdition,
         {"/DSIZE", "/CM"},
         "glimsnap: option refused, it needs \"=\" and a value: \"/DSIZE\"\n"
         "glimsnap: option refused, it needs \"=\" and a value: \"/CM\"\n",
         false},
        {&kGlimmetEdition,
         {"/PRIORITY=LOW"},
         "glimmet: option refused, no such priority: \"/PRIORITY=LOW\"\n",
         false},
    };
    for (const auto& c : cases) {
        SelectEdition(*c.edition);
        CaptureSettings = Baseline();
        const Settings before = CaptureSettings;
        std::string told;
        EXPECT_EQ(Parse(c.args, &told), c.taken) << c.args[0];
        EXPECT_EQ(told, c.told) << c.args[0];
        // Holds only while every word in a failing case is one that gets refused. A valid option
        // added to such a case would change the record and fail here; the passing cases do change
        // it, so they are skipped.
        if (!c.taken) {
            EXPECT_EQ(Dump(CaptureSettings), Dump(before)) << c.args[0];
        }
    }
    SelectEdition(kGlimsnapEdition);
}

// Returns what AnswerInfoOption wrote for these words under the given edition and reports through
// *answered whether it answered. The words are a copy of its own, and kGlimsnapEdition is selected
// again before it returns.
std::string Answer(const Edition& edition, std::vector<std::string> words, bool* answered) {
    SelectEdition(edition);
    std::vector<char*> argv{const_cast<char*>("prog")};
    for (std::string& w : words)
        argv.push_back(w.data());
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    *answered = AnswerInfoOption(static_cast<int>(argv.size()), argv.data(), out);
    // As in Parse, the text may be read only after the close, and the buffer is freed here once
    // copied.
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    SelectEdition(kGlimsnapEdition);
    return result;
}

// The first of the information words decides: with "--version" ahead of "--help" only the version
// is written, and options before it, such as "/PS", are passed over. The name and number are those
// of the edition selected.
TEST(AnswerInfoOption, VersionAndHelpAnswerAndOtherwiseNothing) {
    bool answered = false;
    EXPECT_EQ(Answer(kGlimsnapEdition, {"/PS", "--version", "--help"}, &answered),
              "glimsnap 2.09\n");
    EXPECT_TRUE(answered);
    EXPECT_EQ(Answer(kGlimmetEdition, {"--version"}, &answered), "glimmet 1.30\n");
    EXPECT_TRUE(answered);
    EXPECT_EQ(Answer(kGlimsnapEdition, {"/PS", "-V", "-h"}, &answered), "glimsnap 2.09\n");
    EXPECT_TRUE(answered);
    EXPECT_NE(Answer(kGlimmetEdition, {"-h"}, &answered).find("Usage: glimmet"), std::string::npos);
    EXPECT_TRUE(answered);
    // These words take neither prefixes nor other cases, unlike the options: "-help", "--HELP",
    // "--help=x", "-H" and "-v" all go unanswered.
    EXPECT_EQ(Answer(kGlimsnapEdition, {"/PS", "-help", "--HELP", "--help=x", "-H", "-v"}, &answered),
              "");
    // The call before left this true, so false here means it was set anew.
    EXPECT_FALSE(answered);
}

TEST(AnswerInfoOption, UsageListsEveryOptionOfTheEdition) {
    // "/PS " and "/NOPS " end in a blank so that the lines for longer words such as "/PSFIT" or
    // "/NOPSEGVELT" cannot stand in for them.
    const char* common[] = {"/PATH=",      "/FILE=",      "/NONBR",       "/MOUSE",      "/NOMOUSE",
                            "/SOUND",      "/NOSOUND",    "/FULL",        "/PART",       "/ACTIVE",
                            "/MIN",        "/CLIPBOARD",  "/NOCLIPBOARD", "/BMP",        "/NOBMP",
                            "/NOPSEGVELT", "/PSEGSCALE=", "/PSEGVELT",    "/PSFIT",      "/PSNOFIT",
                            "/PSPS",       "/PSEPS",      "/PSLANDSCAPE", "/PSPORTRAIT", "/PSCOLOR",
                            "/PSBW",       "/PSBOTH",     "/PSSCALE=",    "/PS ",        "/NOPS ",
                            "/DSIZE=",     "/DMATRIX=",   "/PRIORITY="};
    const char* newer[] = {"/PSEGINVERT", "/CMDFILE=", "/LOGO", "/NOLOGO", "/24BIT", "/DELAY=",
                           "/MONITOR="};
    bool answered = false;
    const std::string snap = Answer(kGlimsnapEdition, {"--help"}, &answered);
    EXPECT_TRUE(answered);
    const std::string met = Answer(kGlimmetEdition, {"--help"}, &answered);
    // The two blanks in front tie each match to an entry of the list; a mention after a single
    // blank in running text would not do.
    for (const char* option : common) {
        EXPECT_NE(snap.find(std::string("  ") + option), std::string::npos) << option;
        EXPECT_NE(met.find(std::string("  ") + option), std::string::npos) << option;
    }
    // The same options must be missing from the earlier edition's list, in step with the parser,
    // which does not know them there.
    for (const char* option : newer) {
        EXPECT_NE(snap.find(std::string("  ") + option), std::string::npos) << option;
        EXPECT_EQ(met.find(std::string("  ") + option), std::string::npos) << option;
    }
    // Each edition's usage has to name the word its parser accepts for low priority: LOW here,
    // IDLE in the other, checked at the end.
    EXPECT_NE(snap.find("LOW or NORMAL"), std::string::npos);
    // Matched with their padding and line end, so a change to the column width or to the ranges
    // has to be made here as well.
    for (const std::string* text : {&snap, &met}) {
        EXPECT_NE(text->find("  /PSEGSCALE=n    page-segment scale, 0.1 to 10.0\n"),
                  std::string::npos);
        EXPECT_NE(text->find("  /PSSCALE=n      PostScript scale, 0.01 to 10.0\n"),
                  std::string::npos);
    }
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    // Set before Answer is called, because the usage names the profile's place as the environment
    // gives it at that moment. The blank and the full stop in the text searched for pin down the
    // whole path.
    setenv("XDG_CONFIG_HOME", "/where/it/is", 1);
    EXPECT_NE(Answer(kGlimsnapEdition, {"--help"}, &answered).find(" /where/it/is/GLIMMET.INI."),
              std::string::npos);
    // Put back as found, unset if it was unset, since the environment is shared by the whole test
    // program.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_NE(met.find("IDLE or NORMAL"), std::string::npos);
}

} // namespace
