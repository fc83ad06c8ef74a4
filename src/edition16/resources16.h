// This edition's resources: made from the main edition's tables by the
// differences of this edition, so the two cannot drift apart elsewhere.
#pragma once
#include "host/templates.h"

extern const host::DialogTemplate kMainDialog16;  // dialog 256
extern const host::DialogTemplate kAboutDialog16; // dialog 300
extern const host::MenuTemplate kMainMenu16;      // menu 256
extern const host::HelpTable kHelpTable16;        // help table 5000, subtable 5001
extern const host::StringTable kStrings16;        // string 600
