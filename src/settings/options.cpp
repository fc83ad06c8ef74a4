#include "settings/options.h"

#include "host/profile.h"
#include "resources/edition.h"
#include "settings/numbers.h"
#include "settings/settings.h"
#include "settings/texts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when text begins with the first n characters of word, case aside.
bool StartsWith(const char* text, const char* word, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (text[i] == '\0' || Upper(text[i]) != Upper(word[i])) return false;
    return true;
}
bool StartsWith(const char* text, const char* word) {
    return StartsWith(text, word, std::strlen(word));
}

// The text after the first "=", or null when there is none.
const char* ValueOf(const char* arg) {
    const char* eq = std::strchr(arg, '=');
    return eq ? eq + 1 : nullptr;
}

void SetScale(double& field, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return;
    const double scale = ReadDouble(value);
    if (scale != 0.0) field = scale;
}

// "/FILE=": the name, a number found in it, and with numbering on six
// characters of name padded with "0" and the number as two digits. A name that
// is refused changes nothing.
void SetFileName(const char* name) {
    Settings& s = CaptureSettings;
    if (!TakeName(s.szOutName, name)) return;
    const char* digit = std::strpbrk(s.szOutName, "0123456789");
    if (digit) {
        int number = 0;
        for (; *digit >= '0' && *digit <= '9'; ++digit)
            number = number * 10 + (*digit - '0');
        s.sFileNbr = static_cast<std::int16_t>(number > 99 ? 99 : number);
        s.bNbrFiles = 1;
    }
    if (s.bNbrFiles) {
        const std::size_t kept = FitLength(s.szOutName, 6);
        std::memset(s.szOutName + kept, '0', 6 - kept);
        const int number = s.sFileNbr < 0 ? 0 : s.sFileNbr > 99 ? 99 : s.sFileNbr;
        s.szOutName[6] = static_cast<char>('0' + number / 10);
        s.szOutName[7] = static_cast<char>('0' + number % 10);
        s.szOutName[8] = '\0';
    }
}

void SetDitherSize(const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return;
    switch (ReadInteger(value)) {
    case 4:
        CaptureSettings.sDitherSize = 511;
        break;
    case 6:
        CaptureSettings.sDitherSize = 512;
        break;
    case 8:
        CaptureSettings.sDitherSize = 513;
        break;
    default:
        break;
    }
}

void SetDitherMatrix(const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return;
    if (StartsWith(value, "DIAG"))
        CaptureSettings.sDitherMatrix = 520;
    else if (StartsWith(value, "DIAM"))
        CaptureSettings.sDitherMatrix = 521;
    else if (StartsWith(value, "SQ"))
        CaptureSettings.sDitherMatrix = 523;
    else if (StartsWith(value, "CI"))
        CaptureSettings.sDitherMatrix = 522;
}

void SetPriority(const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return;
    if (StartsWith(value, CurrentEdition().priorityLowWord, 3))
        CaptureSettings.iPriority = 531;
    else if (StartsWith(value, "NOR"))
        CaptureSettings.iPriority = 532;
}

void SetCmdFile(const char* arg) {
    if (const char* value = ValueOf(arg))
        TakeWhole(CaptureSettings.szCmdFile, sizeof CaptureSettings.szCmdFile, value);
}

Settings& S() {
    return CaptureSettings;
}
const Edition& E() {
    return CurrentEdition();
}

struct Option {
    const char* text;
    std::size_t prefix;
    void (*apply)(const char* arg);
    bool Edition::*needs; // the edition's capability, or null for every edition
    const char* usage;
};

// Tested in this order; the first whose prefix the argument begins with decides.
constexpr Option kOptions[] = {
    {"/PATH=", 6, [](const char* a) { TakeWhole(S().szOutPath, sizeof S().szOutPath, a + 6); },
     nullptr, "/PATH=dir       directory of the output files"},
    {"/FILE=", 6, [](const char* a) { SetFileName(a + 6); }, nullptr,
     "/FILE=name      base name of the output files (8 characters; digits set the number)"},
    {"/NONBR", 6, [](const char*) { S().bNbrFiles = 0; }, nullptr,
     "/NONBR          no file numbering"},
    {"/MOUSE", 3, [](const char*) { S().MousePtr = 1; }, nullptr,
     "/MOUSE          capture the mouse pointer"},
    {"/NOMOUSE", 5, [](const char*) { S().MousePtr = 0; }, nullptr,
     "/NOMOUSE        leave the mouse pointer out"},
    {"/SOUND", 3, [](const char*) { S().Sound = 1; }, nullptr,
     "/SOUND          beep when a picture is grabbed and saved"},
    {"/NOSOUND", 5, [](const char*) { S().Sound = 0; }, nullptr, "/NOSOUND        no beeps"},
    {"/FULL", 5, [](const char*) { S().Partial = 265; }, nullptr,
     "/FULL           grab the full screen"},
    {"/PART", 5, [](const char*) { S().Partial = 266; }, nullptr,
     "/PART           grab a rectangle dragged on the screen"},
    {"/ACTIVE", 4, [](const char*) { S().Partial = 267; }, nullptr,
     "/ACTIVE         grab the active window"},
    {"/MIN", 4, [](const char*) { S().bStartMin = 1; }, nullptr, "/MIN            start minimised"},
    {"/CLIPBOARD", 5, [](const char*) { S().bSaveClip = 1; }, nullptr,
     "/CLIPBOARD      put the picture on the clipboard"},
    {"/NOCLIPBOARD", 7, [](const char*) { S().bSaveClip = 0; }, nullptr,
     "/NOCLIPBOARD    no clipboard output"},
    {"/BMP", 4, [](const char*) { S().bSaveBMP = 1; }, nullptr, "/BMP            write a BMP file"},
    {"/NOBMP", 6, [](const char*) { S().bSaveBMP = 0; }, nullptr, "/NOBMP          no BMP file"},
    {"/NOPSEGVELT", 7, [](const char*) { S().bSavePSEG = 0; }, nullptr,
     "/NOPSEGVELT     no page-segment file"},
    {"/PSEGSCALE", 7, [](const char* a) { SetScale(S().dPsegScale, a); }, nullptr,
     "/PSEGSCALE=n    page-segment scale, 0.1 to 10.0"},
    {"/PSEGINVERT", 8, [](const char*) { S().bPsegInvert = 1; }, &Edition::hasPsegInvert,
     "/PSEGINVERT     invert the page segment"},
    {"/PSEGVELT", 5, [](const char*) { S().bSavePSEG = 1; }, nullptr,
     "/PSEGVELT       write a page-segment file"},
    {"/PSFIT", 6, [](const char*) { S().bPSFit = 1; }, nullptr,
     "/PSFIT          fit the PostScript picture to the page"},
    {"/PSNOFIT", 8, [](const char*) { S().bPSFit = 0; }, nullptr,
     "/PSNOFIT        scale the PostScript picture by /PSSCALE"},
    {"/PSPS", 5, [](const char*) { S().iPSFormat = E().idPsFormatPS; }, nullptr,
     "/PSPS           PostScript"},
    {"/PSEPS", 5, [](const char*) { S().iPSFormat = E().idPsFormatEPS; }, nullptr,
     "/PSEPS          Encapsulated PostScript"},
    {"/PSLANDSCAPE", 5, [](const char*) { S().iPSRotate = E().idPsRotateLandscape; }, nullptr,
     "/PSLANDSCAPE    landscape page"},
    {"/PSPORTRAIT", 5, [](const char*) { S().iPSRotate = E().idPsRotatePortrait; }, nullptr,
     "/PSPORTRAIT     portrait page"},
    {"/PSCOLOR", 5, [](const char*) { S().iPSColor = E().idPsColorColor; }, nullptr,
     "/PSCOLOR        colour PostScript"},
    {"/PSBW", 5, [](const char*) { S().iPSColor = E().idPsColorBW; }, nullptr,
     "/PSBW           black-and-white PostScript"},
    {"/PSBOTH", 5, [](const char*) { S().iPSColor = E().idPsColorBoth; }, nullptr,
     "/PSBOTH         PostScript in palette form"},
    {"/PSSCALE", 5, [](const char* a) { SetScale(S().dPSScale, a); }, nullptr,
     "/PSSCALE=n      PostScript scale, 0.01 to 10.0"},
    {"/PS", 3, [](const char*) { S().bSavePS = 1; }, nullptr,
     "/PS             write a PostScript file"},
    {"/NOPS", 5, [](const char*) { S().bSavePS = 0; }, nullptr,
     "/NOPS           no PostScript file"},
    {"/DSIZE", 3, SetDitherSize, nullptr, "/DSIZE=n        dither matrix size: 4, 6 or 8"},
    {"/DMATRIX", 3, SetDitherMatrix, nullptr,
     "/DMATRIX=name   dither pattern: DIAGONAL, DIAMOND, CIRCLE or SQUARE"},
    {"/PRIORITY", 3, SetPriority, nullptr, nullptr}, // usage names the edition's word
    {"/CMDFILE", 3, SetCmdFile, &Edition::hasCmdFile,
     "/CMDFILE=cmd    command run after each complete save"},
    {"/LOGO", 3, [](const char*) { S().lLogoTime = -1; }, &Edition::hasLogo,
     "/LOGO           show the product information at start until closed"},
    {"/NOLOGO", 3, [](const char*) { S().lLogoTime = 0; }, &Edition::hasLogo,
     "/NOLOGO         no product information at start"},
    {"/24BIT", 3, [](const char*) { S().b24Bit = 1; }, &Edition::has24Bit,
     "/24BIT          grab in 24-bit colour whatever the display's depth"},
};

bool Offered(const Option& option) {
    return !option.needs || CurrentEdition().*option.needs;
}

// The program's file name: the module name in lower case.
std::string ProgramName() {
    std::string name(CurrentEdition().moduleName);
    for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

void PrintUsage(std::FILE* out) {
    const Edition& e = CurrentEdition();
    const std::string name = ProgramName();
    std::fprintf(
        out,
        "Usage: %s [option...]\n"
        "%s, a screen-capture utility: Print Screen or Grab copies the screen.\n\n"
        "Options begin with \"/\", \"-\" or \"--\" (/NOMOUSE, -nomouse, --nomouse);\n"
        "a leading part of each is enough (/MO for /MOUSE). Unknown options are ignored.\n"
        "Names and choices may be typed in any case. Later options override earlier ones.\n\n",
        name.c_str(), e.productName);
    for (const Option& option : kOptions) {
        if (!Offered(option)) continue;
        if (option.usage)
            std::fprintf(out, "  %s\n", option.usage);
        else
            std::fprintf(out, "  /PRIORITY=word  save priority: %s or NORMAL\n", e.priorityLowWord);
    }
    std::fprintf(out, "\n  --help          this text\n  --version       the version\n");
    // Only the main edition's program is a launcher that can grab once.
    if (&e == &kGlimsnapEdition)
        std::fprintf(out, "  --grab          one grab of the file outputs, without a window; the\n"
                          "                  names of the files written are printed\n");
    std::fprintf(out, "\nSettings are kept in %s/%s.\n", host::ProfileDirectory().c_str(),
                 kProfileFile);
}

// How many characters lead an option: "/" or "-" one, "--" two; 0 for a word
// that is no option.
std::size_t LeadOf(const char* arg) {
    if (arg[0] == '/') return 1;
    if (arg[0] == '-') return arg[1] == '-' ? 2 : 1;
    return 0;
}

// Answered by the program before the settings exist (or by its one-shot mode);
// the parser passes over them without a word.
bool ProgramOwnOption(const char* arg) {
    for (const char* own : {"--help", "--version", "--grab"})
        if (std::strcmp(arg, own) == 0) return true;
    return false;
}

// Applies the first row the option, in its "/" form, begins with; false when
// none does.
bool ApplyOption(const std::string& option) {
    for (const Option& row : kOptions) {
        if (!Offered(row) || !StartsWith(option.c_str(), row.text, row.prefix)) continue;
        row.apply(option.c_str());
        return true;
    }
    return false;
}

} // namespace

void ParseOptions(int argc, char** argv, std::FILE* warnings) {
    std::vector<std::string> named;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (ProgramOwnOption(arg)) continue;
        const std::size_t lead = LeadOf(arg);
        // The rows and their values count from the "/", whatever led the option.
        if (lead > 0 && ApplyOption("/" + std::string(arg + lead))) continue;
        if (std::find(named.begin(), named.end(), arg) != named.end()) continue;
        named.emplace_back(arg);
        std::fprintf(warnings, "%s: unknown option ignored: \"%s\"\n", ProgramName().c_str(), arg);
    }
}

bool AnswerInfoOption(int argc, char** argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(out);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            const int version = CurrentEdition().version;
            std::fprintf(out, "%s %d.%02d\n", ProgramName().c_str(), version / 100, version % 100);
            return true;
        }
    }
    return false;
}
