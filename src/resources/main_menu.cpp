// Menu 256, the main window's action bar, and accelerator table 256.
#include "host/window.h"
#include "resources/ids.h"
#include "resources/resources.h"

namespace {

using host::MenuItemTemplate;

constexpr MenuItemTemplate kSeparator = {0, "", host::kMenuSeparator, {}};

const MenuItemTemplate kGrabItems[] = {
    {kCmdGrab, "~Grab\t<PrintScreen>", 0, {}},
    {kCmdStopSaving, "~Stop Saving", 0, {}},
    kSeparator,
    {kCmdExit, "e~Xit\tF3", 0, {}},
};

const MenuItemTemplate kDitherItems[] = {
    {kCmdDither4x4, "4x4 Matrice", 0, {}}, {kCmdDither6x6, "6x6 Matrice", 0, {}},
    {kCmdDither8x8, "8x8 Matrice", 0, {}}, kSeparator,
    {kCmdDiagonal, "Diagonal", 0, {}},     {kCmdDiamond, "Diamond", 0, {}},
    {kCmdCircle, "Circle", 0, {}},         {kCmdSquare, "Square", 0, {}},
};

const MenuItemTemplate kPriorityItems[] = {
    {kCmdPriorityLow, "Low", 0, {}},
    {kCmdPriorityNormal, "Normal", 0, {}},
};

const MenuItemTemplate kOptionsItems[] = {
    {kCmdDefaults, "Defaults", 0, {}},
    {kMenuPsegDither, "PSEG Dither", 0, kDitherItems},
    {kMenuPriority, "Save Priority", 0, kPriorityItems},
    kSeparator,
    {kCmdSaveOptions, "Save Options", 0, {}},
    {kCmdLoadOptions, "Load Options", 0, {}},
    kSeparator,
    {kCmdStartAtLogin, "Start at ~login", 0, {}},
};

// The help items start disabled; the menu's initialisation enables them when
// help is there.
const MenuItemTemplate kHelpItems[] = {
    {kCmdHelpContents, "Help ~contents", host::kMenuDisabled, {}},
    {kCmdGeneralHelp, "~General help", host::kMenuDisabled, {}},
    {kCmdKeysHelp, "~Keys help", host::kMenuDisabled, {}},
    {kCmdUsingHelp, "~Using help", host::kMenuDisabled, {}},
    kSeparator,
    {kCmdLicense, "~License", host::kMenuDisabled, {}},
    kSeparator,
    {kCmdProductInfo, "~Product information", 0, {}},
};

const MenuItemTemplate kBarItems[] = {
    {kMenuGrab, "~Grab", 0, kGrabItems},
    {kMenuOptions, "~Options", 0, kOptionsItems},
    {kMenuHelp, "~Help", 0, kHelpItems},
};

const host::Accelerator kAccelerators[] = {
    {host::kAccelChar | host::kAccelAlt, 'X', kCmdExit},
    {host::kAccelChar | host::kAccelAlt, 'x', kCmdExit},
    {host::kAccelVirtualKey, host::kVkF3, kCmdExit},
};

} // namespace

const host::MenuTemplate kMainMenu = {kIdMainWindow, kBarItems};
const host::AcceleratorTable kMainAccelerators = {kIdMainWindow, kAccelerators};
