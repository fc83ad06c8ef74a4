// The settings record: every option of the program in one process-wide record,
// its built-in defaults and its persistence in the profile "GLIMMET.INI".
#pragma once
#include <cstdint>
#include <string>

// Capacities of the record's texts, terminating zero included.
inline constexpr int kOutPathSize = 256;
inline constexpr int kOutNameSize = 9;
inline constexpr int kCmdFileSize = 568;

// Flags hold 0 or 1; a loaded flag may hold any number and every nonzero value
// counts as on. Choice fields hold the resource id of the control or menu item
// that stands for the choice. The initialisers are the values at process start.
struct Settings {
    // Held by the profile, in profile order.
    std::uint32_t Sound = 1;
    std::uint32_t MousePtr = 1;
    std::uint16_t Partial = 265; // 265 full screen, 266 partial, 267 active window
    std::uint32_t bSaveClip = 0;
    std::uint32_t bSaveBMP = 1;
    std::uint32_t bSavePSEG = 0;
    double dPsegScale = 2.0;
    std::int16_t sDitherSize = 511;   // 511 4x4, 512 6x6, 513 8x8
    std::int16_t sDitherMatrix = 520; // 520 diagonal, 521 diamond, 522 circle, 523 square
    std::int16_t iPriority = 531;     // 531 low, 532 normal
    std::uint32_t bSavePS = 0;
    double dPSScale = 0.7;
    std::uint32_t bPSFit = 0;
    std::int16_t iPSFormat = 295; // the edition's PS / EPS ids
    std::int16_t iPSRotate = 298; // the edition's landscape / portrait ids
    std::int16_t iPSColor = 300;  // the edition's B/W / colour / both ids
    char szOutPath[kOutPathSize] = "";
    char szOutName[kOutNameSize] = "GLSHOT00";
    std::uint32_t bNbrFiles = 1;

    // Not held by the profile.
    std::int16_t sFileNbr = 0; // 0..99, the last two characters of the name
    std::uint32_t bPsegInvert = 0;
    std::uint32_t b24Bit = 0;
    std::int32_t lLogoTime = -1; // 0 no logo, >0 milliseconds, <0 until closed
    std::uint32_t bStartMin = 0;
    char szCmdFile[kCmdFileSize] = ""; // run after each complete save; empty: none
};

extern Settings CaptureSettings;

// Built-in defaults, the output directory being the current directory. Leaves
// iPriority, bNbrFiles and the fields the profile does not hold as they are.
void ResetSettings();

// Reads the profile into the record: a key the profile holds sets its field,
// every other field keeps its value. Nothing is reported.
void LoadSettings();

// Why the profile could not be written: the file and the reason in words.
struct SaveFailure {
    std::string file;
    std::string reason;
};

// Writes the nineteen keys of the record to the profile, keeping whatever else
// the profile holds. False when it could not be written, the old profile being
// kept; *failure then tells why.
bool SaveSettings(SaveFailure* failure = nullptr);

// The profile's file and application.
inline constexpr const char* kProfileFile = "GLIMMET.INI";
inline constexpr const char* kProfileApp = "GLIMMET";
