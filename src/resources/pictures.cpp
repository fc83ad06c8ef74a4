// Pointer 256 (the program's icon) and bitmaps 331 and 332 of the product
// information, drawn by pictures/draw_pictures.py.
#include "resources/ids.h"
#include "resources/pictures/pictures_data.h"
#include "resources/resources.h"

using namespace pictures;

const host::Picture kIcon = {kIdMainWindow, kIconSize,     kIconSize,     kPalette16,
                             kIconPels,     kIconSize / 2, kIconSize / 2, kIconTransparent};
const host::Picture kAboutPicture = {kIdAboutPicture, kScreenSize, kScreenSize, kPalette16,
                                     kScreenPels,     0,           0,           -1};
const host::Picture kAboutLogo = {kIdAboutLogo, kLogoWidth, kLogoHeight, kPalette16,
                                  kLogoPels,    0,          0,           -1};
