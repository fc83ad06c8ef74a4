// The resources of the main edition as constant tables.
#pragma once
#include "host/templates.h"

extern const host::DialogTemplate kMainDialog;         // dialog 256: the main window and its panel
extern const host::DialogTemplate kAboutDialog;        // dialog 330: product information
extern const host::MenuTemplate kMainMenu;             // menu 256
extern const host::AcceleratorTable kMainAccelerators; // accelerator table 256
extern const host::HelpTable kHelpTable;               // help table 5000 with subtable 5001
extern const host::StringTable kStrings;               // string 600
extern const host::Picture kIcon;                      // pointer 256
extern const host::Picture kAboutPicture;              // bitmap 331
extern const host::Picture kAboutLogo;                 // bitmap 332
