// The main edition, glimsnap.
#include "resources/edition.h"

#include "host/login_start.h"
#include "resources/ids.h"
#include "resources/resources.h"

namespace {
// Started minimised: at login it only waits for Print Screen.
constexpr host::LoginEntry kLoginEntry = {
    .id = "glimsnap",
    .name = "Glimmet",
    .comment = "Grab the screen with Print Screen",
    .arguments = "/MIN",
};
} // namespace

const Edition kGlimsnapEdition = {
    .bit = kMainEdition,
    .moduleName = "GLIMSNAP",
    .productName = "Glimmet",
    .version = 209,
    .idPsFormatPS = kIdPsFormatPs,
    .idPsFormatEPS = kIdPsFormatEps,
    .idPsRotateLandscape = kIdPsLandscape,
    .idPsRotatePortrait = kIdPsPortrait,
    .idPsColorBW = kIdPsBw,
    .idPsColorColor = kIdPsColor,
    .idPsColorBoth = kIdPsBoth,
    .keyDitherSize = "sDitherSize",
    .keyDitherMatrix = "sDitherMatrix",
    .keyDelay = "iDelay",
    .installDefaults = "glimsnap",
    .priorityLowWord = "LOW",
    .hasCmdFile = true,
    .hasLogo = true,
    .has24Bit = true,
    .hasPsegInvert = true,
    .hasDelay = true,
    .hasMonitor = true,
    .hasDatedNames = true,
    .loginEntry = &kLoginEntry,
    .idMonitorGrab = kIdMonitorGrab,
    .idPsegScale = kIdPsegScale,
    .idPsegScaleBar = kIdPsegScaleBar,
    .idPsegInvert = kIdPsegInvert,
    .idPsScale = kIdPsScale,
    .idPsScaleBar = kIdPsScaleBar,
    .idPsFit = kIdPsFit,
    .idDelay = kIdDelay,
    .idDelayBar = kIdDelayBar,
    .idSoundLabel = kIdSoundLabel,
    .idSound = kIdSound,
    .idMouseLabel = kIdMouseLabel,
    .idMousePtr = kIdMousePtr,
    .idAboutDialog = kIdAboutDialog,
    .lastHelpItem = kCmdLicense,
    .hookLoadError = "Error %u occured while loading %s!",
    .hookLoadTitle = "Glimmet",
    .versionError = "The GLIMSNAP.EXE version %d requires at least the %s version %d. "
                    "This does not match the loaded DLL version %d.",
    .versionAtLeast = false,
    .helpLibrary = "GLIMSNAP.HLP",
    .noOutputTitle = "Glimmet Warning",
    .savesPrintScreen = true,
    .takesGrabRequests = true,
    .raisesRunningCopy = true,
    .numberHoldsEveryOutput = true,
    .mainDialog = &kMainDialog,
    .aboutDialog = &kAboutDialog,
    .mainMenu = &kMainMenu,
    .helpTable = &kHelpTable,
    .strings = &kStrings,
    .icon = &kIcon,
};
