// Dialog 330: product information, also the start-up logo.
#include "host/window.h"
#include "resources/ids.h"
#include "resources/resources.h"

namespace {

using host::ControlKind;
using host::ControlTemplate;

// Shared by the five texts, so their alignment changes in one place.
constexpr std::uint32_t kCentredText = host::kCentred | host::kGroup;

// The version is literal text, so it has to change together with the 209 in edition_glimsnap.cpp.
const ControlTemplate kControls[] = {
    {ControlKind::StaticText, 0, "for Linux on the X Window System", 58, 106, 168, 8, kCentredText,
     nullptr},
    {ControlKind::StaticText, 0, "Screen Capture Program", 58, 94, 168, 8, kCentredText, nullptr},
    {ControlKind::StaticText, 0, "Version 2.09", 58, 82, 168, 8, kCentredText, nullptr},
    {ControlKind::StaticPicture, kIdAboutPicture, "", 4, 82, 32, 26, 0, &kAboutPicture},
    {ControlKind::StaticPicture, kIdAboutLogo, "", 62, 44, 32, 26, 0, &kAboutLogo},
    {ControlKind::StaticText, 0, "Free software: use, copy and change it as you like.", 4, 34, 222,
     8, kCentredText, nullptr},
    {ControlKind::StaticText, 0, "Press Print Screen anywhere to grab the screen.", 4, 24, 222, 8,
     kCentredText, nullptr},
    {ControlKind::PushButton, host::kCommandOk, "~OK", 83, 4, 64, 16,
     host::kDefault | host::kTabStop | host::kGroup, nullptr},
};

} // namespace

// The frame is placed relative to the pointer, and the offsets put the pointer over OK: 115 across
// is the button's middle (83 + 64 / 2), and 10 up lies within its 4 to 20. Moving the button or
// resizing the dialog means working out x and y again.
const host::DialogTemplate kAboutDialog = {
    .id = kIdAboutDialog,
    .title = "Glimmet - Product Information",
    .x = -115,
    .y = -10,
    .cx = 230,
    .cy = 120,
    .frameStyle = host::kFrameTitleBar | host::kFrameWindowMenu | host::kFrameDialogBorder |
                  host::kFramePointerRelative,
    .controls = kControls,
    .accelerators = nullptr,
    .icon = nullptr,
};
