// Help table 5000: window 256 uses subtable 5001 and extended-help panel 256.
// Subtable 5001 maps the window's menu items and controls to help panels;
// the outputs' check boxes are added from their rows (settings/outputs.h).
#include "resources/ids.h"
#include "resources/resources.h"

namespace {

const host::HelpItem kItems[] = {
    // Menu items, each with its own panel, or its pull-down's.
    {kMenuGrab, kMenuGrab},
    {kCmdGrab, kCmdGrab},
    {kCmdStopSaving, kCmdStopSaving},
    {kCmdExit, kCmdExit},
    {kMenuOptions, kMenuOptions},
    {kCmdDefaults, kCmdDefaults},
    {kMenuPsegDither, kMenuPsegDither},
    {kCmdDither4x4, kMenuPsegDither},
    {kCmdDither6x6, kMenuPsegDither},
    {kCmdDither8x8, kMenuPsegDither},
    {kCmdDiagonal, kMenuPsegDither},
    {kCmdDiamond, kMenuPsegDither},
    {kCmdCircle, kMenuPsegDither},
    {kCmdSquare, kMenuPsegDither},
    {kMenuPriority, kMenuPriority},
    {kCmdPriorityLow, kMenuPriority},
    {kCmdPriorityNormal, kMenuPriority},
    {kCmdSaveOptions, kCmdSaveOptions},
    {kCmdLoadOptions, kCmdSaveOptions},
    {kCmdStartAtLogin, kCmdStartAtLogin},
    {kMenuHelp, kMenuHelp},
    {kCmdUsingHelp, kCmdUsingHelp},
    {kCmdGeneralHelp, kCmdGeneralHelp},
    {kCmdKeysHelp, kCmdKeysHelp},
    {kCmdHelpContents, kCmdHelpContents},
    {kCmdProductInfo, kCmdProductInfo},
    // Controls, grouped onto the first control of their row.
    {kIdPath, kIdPath},
    {kIdName, kIdName},
    {kIdNumberedNames, kIdNumberedNames},
    {kIdDatedNames, kIdNumberedNames},
    {kIdNbrFiles, kIdFileNbr},
    {kIdFileNbr, kIdFileNbr},
    {kIdFileNbrBar, kIdFileNbr},
    {kIdFullScreen, kIdFullScreen},
    {kIdPartialScreen, kIdFullScreen},
    {kIdActiveWindow, kIdFullScreen},
    {kIdMonitorGrab, kIdFullScreen},
    {kIdDelay, kIdFullScreen},
    {kIdDelayBar, kIdFullScreen},
    {kIdPsegScale, kIdSavePseg},
    {kIdPsegScaleBar, kIdSavePseg},
    {kIdPsegInvert, kIdSavePseg},
    {kIdPsScale, kIdSavePs},
    {kIdPsFit, kIdSavePs},
    {kIdPsScaleBar, kIdSavePs},
    {kIdPsFormatPs, kIdSavePs},
    {kIdPsFormatEps, kIdSavePs},
    {kIdPsLandscape, kIdSavePs},
    {kIdPsPortrait, kIdSavePs},
    {kIdPsBw, kIdSavePs},
    {kIdPsColor, kIdSavePs},
    {kIdPsBoth, kIdSavePs},
    {kIdMousePtr, kIdMousePtr},
    {kIdSound, kIdSound},
};

// A new menu item or control gets its help by a pair in kItems; nothing here needs to change.
const host::HelpSubtable kSubtable = {kIdHelpSubtable, kItems};

// The last value is the window's own extended-help panel. It equals the window id, 256, but is a
// separate constant, so the two can be changed apart.
const host::HelpWindow kWindows[] = {
    {kIdMainWindow, &kSubtable, kPanelGeneral},
};

} // namespace

// Lookup data hangs together by reference, from table to window to subtable to items. All of it
// has static storage, so the references hold for the whole run.
const host::HelpTable kHelpTable = {kIdHelpTable, kWindows};
