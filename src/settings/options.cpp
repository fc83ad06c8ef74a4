#include "settings/options.h"

#include "host/profile.h"
#include "resources/edition.h"
#include "settings/file_names.h"
#include "settings/numbers.h"
#include "settings/option_row.h"
#include "settings/outputs.h"
#include "settings/rows.h"
#include "settings/settings.h"
#include "settings/texts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

constexpr const char* kNoValue = "it needs \"=\" and a value";

// The shortest text of a bound that still shows it is a decimal: 0.01, 10.0.
std::string BoundText(double bound) {
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, bound).ptr = '\0';
    std::string shown = text;
    if (shown.find('.') == std::string::npos) shown += ".0";
    return shown;
}

std::string RangeText(const ScaleRow& row) {
    return BoundText(row.low) + " to " + BoundText(row.high);
}

// A scale is stored as given; the panel brings it into the row's range.
Refusal SetScale(Settings& s, const ScaleRow& row, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return kNoValue;
    const double scale = ReadDouble(value);
    if (scale == 0.0) return "the scale is 0 or no number";
    s.*row.field = scale;
    return {};
}

Refusal SetPath(Settings& s, const char* path) {
    if (TakeWhole(s.szOutPath, kOutPathSize, WithHome(path))) return {};
    return "the directory is longer than " + std::to_string(kOutPathSize - 1) + " bytes";
}

// "/FILE=": the name, a number found in it, and with numbering on six
// characters of name padded with "0" and the number as two digits. A name that
// is refused changes nothing.
Refusal SetFileName(Settings& s, const char* name) {
    // An empty name would make hidden files named ".BMP".
    if (*name == '\0') return "the name is empty";
    if (!TakeName(s.szOutName, name)) return "the name holds \"/\"";
    const char* digit = std::strpbrk(s.szOutName, "0123456789");
    if (digit) {
        int number = 0;
        for (; *digit >= '0' && *digit <= '9'; ++digit)
            number = number * 10 + (*digit - '0');
        s.sFileNbr = static_cast<std::int16_t>(std::min<int>(number, kLastFileNbr));
        s.bNbrFiles = 1;
    }
    if (s.bNbrFiles) {
        const std::size_t kept = FitLength(s.szOutName, kNameDigitsAt);
        std::memset(s.szOutName + kept, '0', kNameDigitsAt - kept);
        WriteNameDigits(s);
    }
    return {};
}

// "/DATED" alone keeps the pattern the settings hold.
Refusal SetDated(Settings& s, const char* arg) {
    if (const char* pattern = ValueOf(arg)) {
        if (!TakePattern(s.szDatePattern, pattern))
            return "the pattern is empty, holds \"/\" or is longer than " +
                   std::to_string(kDatePatternSize - 1) + " bytes";
    }
    s.bDatedNames = 1;
    return {};
}

// The numbered names as the profile's rows have them; a name that had no
// number gets one as "/FILE=" gives it.
Refusal SetNumbered(Settings& s, const char*) {
    s.bDatedNames = 0;
    if (s.bNbrFiles) return {};
    s.bNbrFiles = 1;
    const std::string name = s.szOutName;
    return SetFileName(s, name.c_str());
}

Refusal SetDitherSize(Settings& s, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return kNoValue;
    switch (ReadInteger(value)) {
    case 4:
        s.sDitherSize = DitherSize::Four;
        return {};
    case 6:
        s.sDitherSize = DitherSize::Six;
        return {};
    case 8:
        s.sDitherSize = DitherSize::Eight;
        return {};
    default:
        return "no such dither size";
    }
}

Refusal SetDitherMatrix(Settings& s, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return kNoValue;
    Choice<DitherPattern>& pattern = s.sDitherMatrix;
    if (StartsWith(value, "DIAG"))
        pattern = DitherPattern::Diagonal;
    else if (StartsWith(value, "DIAM"))
        pattern = DitherPattern::Diamond;
    else if (StartsWith(value, "SQ"))
        pattern = DitherPattern::Square;
    else if (StartsWith(value, "CI"))
        pattern = DitherPattern::Circle;
    else
        return "no such dither pattern";
    return {};
}

Refusal SetPriority(Settings& s, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return kNoValue;
    if (StartsWith(value, CurrentEdition().priorityLowWord, 3))
        s.iPriority = Priority::Low;
    else if (StartsWith(value, "NOR"))
        s.iPriority = Priority::Normal;
    else
        return "no such priority";
    return {};
}

// Seconds, fractions allowed, as tenths: "2", "0.5", "1.25" (which is 1.3).
Refusal SetDelay(Settings& s, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return kNoValue;
    const char* end = value + std::strlen(value);
    double seconds = -1;
    const auto read = std::from_chars(value, end, seconds, std::chars_format::fixed);
    const int high = kDelayRow.high / 10;
    if (read.ec != std::errc{} || read.ptr != end || !(seconds >= 0 && seconds <= high))
        return "the delay is no number of seconds from 0 to " + std::to_string(high);
    s.iDelay = static_cast<std::int32_t>(seconds * 10 + 0.5);
    return {};
}

// "pointer", a number from 1, or a monitor's name; whether that monitor is
// there is known only when the grab is taken.
Refusal SetMonitor(Settings& s, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value || *value == '\0') return kNoValue;
    const char* given = StartsWith(value, "POINTER") && value[7] == '\0' ? "" : value;
    if (!TakeWhole(s.szMonitor, kMonitorSize, given))
        return "the monitor's name is longer than " + std::to_string(kMonitorSize - 1) + " bytes";
    s.Partial = GrabMode::Monitor;
    return {};
}

Refusal SetCmdFile(Settings& s, const char* arg) {
    const char* value = ValueOf(arg);
    if (!value) return kNoValue;
    if (TakeWhole(s.szCmdFile, kCmdFileSize, value)) return {};
    return "the command is longer than " + std::to_string(kCmdFileSize - 1) + " bytes";
}

} // namespace

Refusal SetCount(Settings& s, const CountRow& row, const char* arg, const char* what) {
    const char* value = ValueOf(arg);
    if (!value) return kNoValue;
    const char* end = value + std::strlen(value);
    int n = 0;
    const auto read = std::from_chars(value, end, n);
    if (read.ec != std::errc{} || read.ptr != end || n < row.low || n > row.high)
        return std::string(what) + " is no whole number from " + std::to_string(row.low) + " to " +
               std::to_string(row.high);
    s.*row.field = n;
    return {};
}

namespace {

std::string PriorityUsage() {
    return std::string("/PRIORITY=word  save priority: ") + CurrentEdition().priorityLowWord +
           " or NORMAL";
}
std::string PsegScaleUsage() {
    return "/PSEGSCALE=n    page-segment scale, " + RangeText(kPsegScaleRow);
}
std::string PSScaleUsage() {
    return "/PSSCALE=n      PostScript scale, " + RangeText(kPSScaleRow);
}

using Option = OptionRow;

constexpr std::uint32_t kOn = 1, kOff = 0;
constexpr Option kOutputWords = {nullptr, 0, nullptr, nullptr, nullptr};

// The options of the program besides the outputs' words. Of the rows whose
// prefix an argument begins with, the longest prefix decides: the order in
// which the rows have always been tested gives the same (a row whose prefix
// begins with another's came before it; the tests keep it so).
constexpr Option kOptions[] = {
    {"/PATH=", 6, [](Settings& s, const char* a) { return SetPath(s, a + 6); }, nullptr,
     "/PATH=dir       directory of the output files"},
    {"/FILE=", 6, [](Settings& s, const char* a) { return SetFileName(s, a + 6); }, nullptr,
     "/FILE=name      base name of the output files (8 characters; digits set the number)"},
    {"/NONBR", 6, Set<&Settings::bNbrFiles, kOff>, nullptr, "/NONBR          no file numbering"},
    {"/DATED", 4, SetDated, &Edition::hasDatedNames,
     "/DATED[=p]      names from the grab's time, by the strftime pattern p\n"
     "                  (Screenshot_%Y-%m-%d_%H-%M-%S unless told); never replaced"},
    {"/NUMBERED", 4, SetNumbered, &Edition::hasDatedNames,
     "/NUMBERED       numbered names (/FILE=) instead of dated ones"},
    // Before /MOUSE, which "/MO" stands for.
    {"/MONITOR", 4, SetMonitor, &Edition::hasMonitor,
     "/MONITOR=m      grab one monitor: POINTER (the one under the pointer), its\n"
     "                  number from 1, or its name (such as HDMI-1)"},
    {"/MOUSE", 3, Set<&Settings::MousePtr, kOn>, nullptr,
     "/MOUSE          capture the mouse pointer"},
    {"/NOMOUSE", 5, Set<&Settings::MousePtr, kOff>, nullptr,
     "/NOMOUSE        leave the mouse pointer out"},
    {"/SOUND", 3, Set<&Settings::Sound, kOn>, nullptr,
     "/SOUND          beep when a picture is grabbed and saved"},
    {"/NOSOUND", 5, Set<&Settings::Sound, kOff>, nullptr, "/NOSOUND        no beeps"},
    {"/FULL", 5, Set<&Settings::Partial, GrabMode::FullScreen>, nullptr,
     "/FULL           grab the full screen"},
    {"/PART", 5, Set<&Settings::Partial, GrabMode::Partial>, nullptr,
     "/PART           grab a rectangle dragged on the screen"},
    {"/ACTIVE", 4, Set<&Settings::Partial, GrabMode::ActiveWindow>, nullptr,
     "/ACTIVE         grab the active window"},
    {"/MIN", 4, Set<&Settings::bStartMin, kOn>, nullptr, "/MIN            start minimised", nullptr,
     true},
    // The outputs' own words, in the usage here.
    kOutputWords,
    {"/PSEGSCALE", 7, [](Settings& s, const char* a) { return SetScale(s, kPsegScaleRow, a); },
     nullptr, nullptr, PsegScaleUsage},
    {"/PSEGINVERT", 8, Set<&Settings::bPsegInvert, kOn>, &Edition::hasPsegInvert,
     "/PSEGINVERT     invert the page segment"},
    {"/PSFIT", 6, Set<&Settings::bPSFit, kOn>, nullptr,
     "/PSFIT          fit the PostScript picture to the page"},
    {"/PSNOFIT", 8, Set<&Settings::bPSFit, kOff>, nullptr,
     "/PSNOFIT        scale the PostScript picture by /PSSCALE"},
    {"/PSPS", 5, Set<&Settings::iPSFormat, PsFormat::Ps>, nullptr, "/PSPS           PostScript"},
    {"/PSEPS", 5, Set<&Settings::iPSFormat, PsFormat::Eps>, nullptr,
     "/PSEPS          Encapsulated PostScript"},
    {"/PSLANDSCAPE", 5, Set<&Settings::iPSRotate, PsRotation::Landscape>, nullptr,
     "/PSLANDSCAPE    landscape page"},
    {"/PSPORTRAIT", 5, Set<&Settings::iPSRotate, PsRotation::Portrait>, nullptr,
     "/PSPORTRAIT     portrait page"},
    {"/PSCOLOR", 5, Set<&Settings::iPSColor, PsColour::Colour>, nullptr,
     "/PSCOLOR        colour PostScript"},
    {"/PSBW", 5, Set<&Settings::iPSColor, PsColour::BlackWhite>, nullptr,
     "/PSBW           black-and-white PostScript"},
    {"/PSBOTH", 5, Set<&Settings::iPSColor, PsColour::Both>, nullptr,
     "/PSBOTH         PostScript in palette form"},
    {"/PSSCALE", 5, [](Settings& s, const char* a) { return SetScale(s, kPSScaleRow, a); }, nullptr,
     nullptr, PSScaleUsage},
    {"/DSIZE", 3, SetDitherSize, nullptr, "/DSIZE=n        dither matrix size: 4, 6 or 8"},
    {"/DMATRIX", 3, SetDitherMatrix, nullptr,
     "/DMATRIX=name   dither pattern: DIAGONAL, DIAMOND, CIRCLE or SQUARE"},
    {"/PRIORITY", 3, SetPriority, nullptr, nullptr, PriorityUsage},
    {"/DELAY", 3, SetDelay, &Edition::hasDelay,
     "/DELAY=s, -d s  wait s seconds (0 to 60, fractions allowed) before each grab"},
    {"/CMDFILE", 3, SetCmdFile, &Edition::hasCmdFile,
     "/CMDFILE=cmd    command run after each complete save"},
    {"/LOGO", 3, Set<&Settings::lLogoTime, -1>, &Edition::hasLogo,
     "/LOGO           show the product information at start until closed", nullptr, true},
    {"/NOLOGO", 3, Set<&Settings::lLogoTime, 0>, &Edition::hasLogo,
     "/NOLOGO         no product information at start", nullptr, true},
    {"/24BIT", 3, Set<&Settings::b24Bit, kOn>, &Edition::has24Bit,
     "/24BIT          grab in 24-bit colour whatever the display's depth", nullptr, true},
};

bool Offered(const Option& option) {
    return !option.needs || CurrentEdition().*option.needs;
}

// Calls f with every row the running edition offers, in the usage's order.
template <typename F> void EachOption(F f) {
    for (const Option& option : kOptions) {
        if (option.text) {
            if (Offered(option)) f(option);
            continue;
        }
        for (const OutputRow& output : Outputs()) {
            if (!::Offered(output, CurrentEdition())) continue;
            f(output.on);
            f(output.off);
            for (const Option& own : output.options)
                if (Offered(own)) f(own);
        }
    }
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
    const std::string once =
        &e == &kGlimsnapEdition ? "\n       " + name + " --grab [option...] [FILE]" : "";
    std::fprintf(
        out,
        "Usage: %s [option...]%s\n"
        "%s, a screen-capture utility: Print Screen or Grab copies the screen.\n\n"
        "Options begin with \"/\", \"-\" or \"--\" (/NOMOUSE, -nomouse, --nomouse);\n"
        "a leading part of each is enough (/MO for /MOUSE). Unknown options are ignored\n"
        "(with --grab they are an error, status 2).\n"
        "Names and choices may be typed in any case. Later options override earlier ones.\n\n",
        name.c_str(), once.c_str(), e.productName);
    EachOption([out](const Option& option) {
        const std::string usage = option.usage ? option.usage : option.usageOf();
        std::fprintf(out, "  %s\n", usage.c_str());
    });
    std::fprintf(out, "\n  -h, --help      this text\n  -V, --version   the version\n");
    // Only the main edition's program is a launcher that can grab once.
    if (&e == &kGlimsnapEdition)
        std::fprintf(out, "  --grab          one grab of the file outputs, without a window; the\n"
                          "                  names of the files written are printed. A running\n"
                          "                  copy takes it instead, with these options over its\n"
                          "                  own settings (/CLIPBOARD only through a copy)\n"
                          "  --select        with --grab: drag out the rectangle to take (/PART)\n"
                          "  --window        with --grab: the active window (/ACTIVE)\n"
                          "  --pick          with --grab: the window clicked, with its frame\n"
                          "  --stdout, -     with --grab: one picture to standard output, PNG\n"
                          "                  unless another file output is named\n"
                          "  FILE            with --grab: that one file, its output from its\n"
                          "                  extension (.png .bmp .jpg .ps .eps .pse), strftime\n"
                          "                  fields expanded; a file of the name is replaced\n"
                          "  --autostart on|off  start at login, minimised, or no longer\n");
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
    for (const char* own : {"--help", "-h", "--version", "-V", "--grab"})
        if (std::strcmp(arg, own) == 0) return true;
    return false;
}

// The row of the longest prefix the option, in its "/" form, begins with;
// null when none does.
const Option* RowOf(const std::string& option) {
    const Option* found = nullptr;
    EachOption([&](const Option& row) {
        if (StartsWith(option.c_str(), row.text, row.prefix) &&
            (!found || row.prefix > found->prefix))
            found = &row;
    });
    return found;
}

// What reading the arguments found, besides the settings it changed.
struct Reading {
    bool allTaken = true;
    std::vector<std::string> warnings; // one a line, without its end
};

// Applies argv[1] .. argv[argc - 1] over s. With startOnly, the options of the
// program's start change nothing and are put there as typed.
Reading ReadOptions(Settings& s, int argc, const char* const* argv, Unknown unknown,
                    std::vector<std::string>* startOnly = nullptr) {
    Reading reading;
    std::vector<std::string> named;
    for (int i = 1; i < argc; ++i) {
        std::string typed = argv[i];
        if (ProgramOwnOption(typed.c_str())) continue;
        std::string option = typed.substr(LeadOf(typed.c_str()));
        // "-d 3" and "--delay 3": the value as the next argument.
        if (CurrentEdition().hasDelay && (typed == "-d" || typed == "--delay")) {
            option = "DELAY";
            if (i + 1 < argc) {
                option += "=" + std::string(argv[++i]);
                typed += " " + std::string(argv[i]);
            }
        }
        const char* arg = typed.c_str();
        // The rows and their values count from the "/", whatever led the option.
        const Option* row = LeadOf(arg) > 0 ? RowOf("/" + option) : nullptr;
        if (row && row->start && startOnly) {
            startOnly->push_back(typed);
            continue;
        }
        const Refusal refusal = row ? row->apply(s, ("/" + option).c_str()) : Refusal();
        if (row && refusal.empty()) continue;
        if (row || unknown == Unknown::Refused) reading.allTaken = false;
        if (std::find(named.begin(), named.end(), arg) != named.end()) continue;
        named.emplace_back(arg);
        const std::string name = ProgramName();
        if (row)
            reading.warnings.push_back(name + ": option refused, " + refusal + ": \"" + typed + "\"");
        else if (unknown == Unknown::Refused)
            reading.warnings.push_back(name + ": unknown option: \"" + typed + "\"");
        else
            reading.warnings.push_back(name + ": unknown option ignored: \"" + typed + "\"");
    }
    return reading;
}

} // namespace

bool ParseOptions(int argc, char** argv, std::FILE* warnings, Unknown unknown) {
    const Reading reading = ReadOptions(CaptureSettings, argc, argv, unknown);
    for (const std::string& line : reading.warnings)
        std::fprintf(warnings, "%s\n", line.c_str());
    return reading.allTaken;
}

bool ParseGrabOptions(Settings& s, const std::vector<std::string>& words, std::string* refused,
                      std::vector<std::string>* startOnly) {
    std::vector<const char*> argv = {""};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    const Reading reading =
        ReadOptions(s, static_cast<int>(argv.size()), argv.data(), Unknown::Refused, startOnly);
    refused->clear();
    for (const std::string& line : reading.warnings)
        *refused += (refused->empty() ? "" : "; ") + line;
    return reading.allTaken;
}

std::vector<const OptionRow*> OfferedOptions() {
    std::vector<const OptionRow*> rows;
    EachOption([&](const Option& row) { rows.push_back(&row); });
    return rows;
}

bool IsOption(const std::string& word, const char* option) {
    const std::size_t lead = LeadOf(word.c_str());
    const Option* row = lead > 0 ? RowOf("/" + word.substr(lead)) : nullptr;
    return row && std::strcmp(row->text, option) == 0;
}

bool NamesOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (IsOption(argv[i], option)) return true;
    return false;
}

bool IsFileNameWord(const std::string& word) {
    const std::size_t lead = LeadOf(word.c_str());
    if (lead == 0) return true;
    if (!OutputOfName(word)) return false;
    // An option's name is letters and digits up to its "=".
    std::size_t i = lead;
    while (i < word.size() && std::isalnum(static_cast<unsigned char>(word[i])))
        ++i;
    return !(i > lead && i < word.size() && word[i] == '=');
}

std::string WordForAnotherProcess(const std::string& word, const std::string& directory) {
    if (!IsOption(word, "/PATH=")) return word;
    const std::size_t value = word.find('=') + 1;
    std::string path = WithHome(word.substr(value));
    // With no directory known the copy is left to read it as its own.
    if (!path.empty() && path[0] != '/' && !directory.empty()) path = directory + "/" + path;
    return word.substr(0, value) + path;
}

bool AnswerInfoOption(int argc, char** argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(out);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            const int version = CurrentEdition().version;
            std::fprintf(out, "%s %d.%02d\n", ProgramName().c_str(), version / 100, version % 100);
            return true;
        }
    }
    return false;
}
