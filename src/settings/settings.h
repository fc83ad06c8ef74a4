// The settings record: every option of the program in one process-wide record,
// its built-in defaults and its persistence in the profile "GLIMMET.INI".
#pragma once
#include "settings/choice.h"
#include "writers/choices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Capacities of the record's texts, terminating zero included.
inline constexpr int kOutPathSize = 256;
inline constexpr int kOutNameSize = 9;
inline constexpr int kCmdFileSize = 568;
inline constexpr int kMonitorSize = 64;
inline constexpr int kDatePatternSize = 256;
inline constexpr int kGivenFileSize = 1024;
// Directory, separator and base name of a save's files, without extension: a
// dated name or a given file may be long.
inline constexpr int kOutFileSize = 4096;
// The running file number goes from 0 to kLastFileNbr; with numbering on it
// is the name's last two characters, from kNameDigitsAt.
inline constexpr std::int16_t kLastFileNbr = 99;
inline constexpr std::size_t kNameDigitsAt = kOutNameSize - 3;

// Flags hold 0 or 1; a loaded flag may hold any number and every nonzero value
// counts as on. The fields the profile holds start with their rows' defaults
// (settings/rows.h); the others with the values given here.
struct Settings {
    Settings();

    // Held by the profile, in profile order.
    std::uint32_t Sound;
    std::uint32_t MousePtr;
    Choice<GrabMode> Partial;
    std::uint32_t bSaveClip;
    std::uint32_t bSaveBMP;
    std::uint32_t bSavePSEG;
    double dPsegScale;
    Choice<DitherSize> sDitherSize;
    Choice<DitherPattern> sDitherMatrix;
    Choice<Priority> iPriority;
    std::uint32_t bSavePS;
    double dPSScale;
    std::uint32_t bPSFit;
    Choice<PsFormat> iPSFormat;
    Choice<PsRotation> iPSRotate;
    Choice<PsColour> iPSColor;
    char szOutPath[kOutPathSize];
    char szOutName[kOutNameSize];
    std::uint32_t bNbrFiles;
    std::uint32_t bSavePNG;    // the main edition's only
    std::uint32_t bSaveJPEG;   // the main edition's only
    std::int32_t iJpegQuality; // 1 to 100
    std::int32_t iDelay;    // tenths of a second before a grab; the main edition's only
    // Names from the grab's time instead of the number; the main edition's only.
    std::uint32_t bDatedNames;
    char szDatePattern[kDatePatternSize]; // strftime fields; never empty, never a "/"

    // Not held by the profile.
    std::int16_t sFileNbr = 0; // 0..kLastFileNbr, the last two characters of the name
    std::uint32_t bPsegInvert = 0;
    std::uint32_t b24Bit = 0;
    std::int32_t lLogoTime = -1; // 0 no logo, >0 milliseconds, <0 until closed
    std::uint32_t bStartMin = 0;
    char szCmdFile[kCmdFileSize] = ""; // run after each complete save; empty: none
    std::uint32_t bStdout = 0;         // the one file output goes to standard output, not to a file
    // The one file a one-shot writes, as given (strftime fields unexpanded);
    // empty: the names come from the other settings.
    char szGivenFile[kGivenFileSize] = "";
    // The monitor a monitor grab takes: empty for the one under the pointer, a
    // number from 1 in the desktop's order, or the monitor's name.
    char szMonitor[kMonitorSize] = "";
};

extern Settings CaptureSettings;

// The rows' defaults, the output directory being the current directory. The
// rows of iPriority and bNbrFiles are not reset, nor are the fields the profile
// does not hold.
void ResetSettings();

// The defaults the install ships for the running edition (its section of the
// host's settings files, host/system.h), over the built-in ones; an edition
// without such a section keeps the built-in ones. A value that is no valid one
// for its key is passed over, as is szOutPath. At Reset the rows that
// ResetSettings keeps are kept too. Never written to the profile by itself.
enum class DefaultsAt { Start, Reset };
void ApplyInstallDefaults(DefaultsAt when);
void ApplyInstallDefaults(DefaultsAt when, const std::vector<std::string>& files);

// Whether the profile holds any key of the running edition.
bool ProfileHoldsSettings();

// The settings a start begins with, before its options: the defaults, the
// install's among them when the profile holds none of the keys (the user's
// profile always wins), then the profile and the first start's directory.
void StartSettings();

// The Defaults command: ResetSettings and the install's defaults over them.
void ResetToDefaults();

// The delay before a grab in tenths of a second, brought into its row's range;
// 0 in an edition without one.
std::int32_t GrabDelayTenths(const Settings& s);

// Characters 7 and 8 of szOutName become sFileNbr as two digits. A character
// that they would cut in two gives way to "_". The second form writes the
// digits of `s` into its own name.
void WriteNameDigits();
void WriteNameDigits(Settings& s);

// Reads the profile into the record: a key the profile holds sets its field,
// every other field keeps its value. Nothing is reported.
void LoadSettings();

// A profile that holds no output directory (the first start, as a rule) gives
// the user's pictures directory, made when missing, rather than the directory
// the program happened to be started in. Before the options, which may name
// another.
void ChooseFirstStartPath();

// Why the profile could not be written: the file and the reason in words.
struct SaveFailure {
    std::string file;
    std::string reason;
};

// Writes the record's keys of the running edition to the profile (nineteen,
// and the main edition's own after them), keeping whatever else
// the profile holds. False when it could not be written, the old profile being
// kept; *failure then tells why, naming a value the profile cannot hold.
bool SaveSettings(SaveFailure* failure = nullptr);

// The profile's file and application.
inline constexpr const char* kProfileFile = "GLIMMET.INI";
inline constexpr const char* kProfileApp = "GLIMMET";
