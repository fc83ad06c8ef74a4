// The edition descriptor: what tells glimsnap and glimmet apart. Shared sources
// take ids, texts and capabilities from here instead of compiling twice.
#pragma once
#include <cstdint>

namespace host {
struct DialogTemplate;
struct MenuTemplate;
struct HelpTable;
struct StringTable;
struct Picture;
struct LoginEntry;
} // namespace host
struct WriterEdition;

// The editions a table's row belongs to, as Edition::bit marks the running one.
inline constexpr std::uint8_t kMainEdition = 1;
inline constexpr std::uint8_t kEarlierEdition = 2;
inline constexpr std::uint8_t kEveryEdition = kMainEdition | kEarlierEdition;

struct Edition {
    // Identity
    std::uint8_t bit;        // kMainEdition / kEarlierEdition
    const char* moduleName;  // hook library module: "GLIMSNAP" / "GLIMMET"
    const char* productName; // string 600, the caption: "Glimmet" / "Glimmet 1.30"
    std::int16_t version;    // 209 / 130

    // Settings: the ids of the PostScript choices, stored in the profile and
    // carried by the panel's radio buttons
    std::uint16_t idPsFormatPS, idPsFormatEPS;
    std::uint16_t idPsRotateLandscape, idPsRotatePortrait;
    std::uint16_t idPsColorBW, idPsColorColor, idPsColorBoth;
    // Profile keys of the dither choices ("sDitherSize" / "iDitherSize", ...)
    const char* keyDitherSize;
    const char* keyDitherMatrix;
    const char* keyDelay = nullptr;   // the grab delay's profile key; null: no delay
    // The section of the host's settings files whose profile keys the install
    // ships as this edition's defaults; null: the built-in defaults alone.
    const char* installDefaults = nullptr;
    // "/PRIORITY=" word for the low setting, compared by its first three letters
    const char* priorityLowWord; // "LOW" / "IDLE"

    // Capabilities
    bool hasCmdFile;         // after-save command, "/CMDFILE"
    bool hasLogo;            // start-up logo, "/LOGO", "/NOLOGO"
    bool has24Bit;           // "/24BIT"
    bool hasPsegInvert;      // "Invert", "/PSEGINVERT"
    bool hasDelay = false;   // a delay before the grab, "/DELAY=", "-d"
    bool hasMonitor = false; // a grab of one monitor, "/MONITOR="
    bool hasDatedNames = false; // names from the grab's time, "/DATED", "/NUMBERED"
    // Start at login: the Options menu's item and "--autostart"; null: neither
    const host::LoginEntry* loginEntry = nullptr;

    // Windowing: the panel controls whose ids differ between the editions
    // (0: the edition has no such control)
    // The grab mode "monitor under the pointer": its radio button and stored id
    std::uint16_t idMonitorGrab = 0;
    // The main edition's id of a panel control as this edition numbers it
    // (0: it has no such control); null: as the main edition.
    std::uint16_t (*renumber)(std::uint16_t mainId) = nullptr;
    std::uint16_t Control(std::uint16_t mainId) const {
        return renumber ? renumber(mainId) : mainId;
    }
    std::uint16_t idPsegScale = 0, idPsegScaleBar = 0, idPsegInvert = 0;
    std::uint16_t idPsScale = 0, idPsScaleBar = 0, idPsFit = 0;
    std::uint16_t idDelay = 0, idDelayBar = 0;
    std::uint16_t idSoundLabel = 0, idSound = 0, idMouseLabel = 0, idMousePtr = 0;
    std::uint16_t idAboutDialog = 0; // 330 / 300
    std::uint16_t lastHelpItem = 0;  // the Help menu's items 901 to this one follow help: 905 / 904

    // Windowing: texts
    // The error code, then the library file looked for: "Error %u occured while loading %s!"
    const char* hookLoadError = "";
    const char* hookLoadTitle = ""; // its title
    const char* versionError = "";  // required, the library file loaded, required, found
    bool versionAtLeast = false;    // the library's version may be higher
    const char* helpLibrary = "";   // "GLIMSNAP.HLP"
    const char* noOutputTitle = ""; // title of the no-output warning
    bool savesPrintScreen = false;  // switches the host's Print Screen action off while running
    bool takesGrabRequests = false; // "glimsnap --grab" asks a running copy to grab
    bool raisesRunningCopy = false; // a second start brings the running copy's window up
    bool titleShowsDepth = true;    // a 24-bit capture adds "  (24 bit RGB)" to the title
    bool hasSendMsgHook = false;    // the library's send-message hook, bound and installed too
    // The page-segment and PostScript controls follow their output's check box.
    bool panelFollowsOutputs = true;

    // Saving
    bool failureEndsSave = true;     // a failed output skips the later ones
    bool stopRemovesOutputs = false; // a stopped save empties the clipboard and deletes its files
    // A file number is free only where no file of any output of the edition
    // has it, selected or not, so that one number is one shot.
    bool numberHoldsEveryOutput = false;
    bool lowIsIdle = false;                 // the low priority is the kernel's idle class
    bool oldBitmapInfo = false;             // the capture's block has the 12-byte header
    const WriterEdition* writers = nullptr; // the files' texts and rules; null: the main edition's

    // Windowing: resources
    const host::DialogTemplate* mainDialog = nullptr;
    const host::DialogTemplate* aboutDialog = nullptr;
    const host::MenuTemplate* mainMenu = nullptr;
    const host::HelpTable* helpTable = nullptr;
    const host::StringTable* strings = nullptr;
    const host::Picture* icon = nullptr;
};

extern const Edition kGlimsnapEdition; // the main edition
extern const Edition kGlimmetEdition;  // the earlier edition

// The edition this process runs as; glimsnap unless the program selected another.
const Edition& CurrentEdition();
void SelectEdition(const Edition& edition);
