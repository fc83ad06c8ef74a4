// The edition descriptor: what tells glimsnap and glimmet apart. Shared sources
// take ids, texts and capabilities from here instead of compiling twice.
#pragma once
#include <cstdint>

struct Edition {
    // Identity
    const char* moduleName;  // hook library module: "GLIMSNAP" / "GLIMMET"
    const char* productName; // string 600, the caption: "Glimmet" / "Glimmet 1.30"
    std::int16_t version;    // 209 / 130

    // Settings: the ids that the PostScript choices store
    std::int16_t idPsFormatPS, idPsFormatEPS;
    std::int16_t idPsRotateLandscape, idPsRotatePortrait;
    std::int16_t idPsColorBW, idPsColorColor, idPsColorBoth;
    // Profile keys of the dither choices ("sDitherSize" / "iDitherSize", ...)
    const char* keyDitherSize;
    const char* keyDitherMatrix;
    // "/PRIORITY=" word for the low setting, compared by its first three letters
    const char* priorityLowWord; // "LOW" / "IDLE"

    // Capabilities
    bool hasCmdFile;     // after-save command, "/CMDFILE"
    bool hasLogo;        // start-up logo, "/LOGO", "/NOLOGO"
    bool has24Bit;       // "/24BIT"
    bool hasPsegInvert;  // "Invert", "/PSEGINVERT"
};

extern const Edition kGlimsnapEdition; // the main edition
extern const Edition kGlimmetEdition;  // the earlier edition

// The edition this process runs as; glimsnap unless the program selected another.
const Edition& CurrentEdition();
void SelectEdition(const Edition& edition);
