// Dialog 300: this edition's product information, never a start-up logo;
// its one picture stays where it is put. String 600.
#include "edition16/ids16.h"
#include "edition16/resources16.h"
#include "host/window.h"
#include "resources/pictures/pictures_data.h"
#include "resources/resources.h"

namespace {

using host::ControlKind;

const host::Picture kPicture = {kIdAboutPicture16,     pictures::kScreenSize,
                                pictures::kScreenSize, pictures::kPalette16,
                                pictures::kScreenPels, 0,
                                0,                     -1};

constexpr host::ControlTemplate Line(const char* text, std::int16_t x, std::int16_t y,
                                     std::int16_t cx) {
    return {ControlKind::StaticText, 0, text, x, y, cx, 8, host::kCentred | host::kGroup, nullptr};
}

const host::ControlTemplate kControls[] = {
    Line("for Linux on the X Window System", 58, 106, 168),
    Line("Screen Capture Program", 58, 94, 168),
    Line("Version 1.30", 58, 82, 168),
    {ControlKind::StaticPicture, kIdAboutPicture16, "", 4, 82, 32, 26, 0, &kPicture},
    Line("Free software: use, copy and change it as you like.", 4, 44, 222),
    Line("Written by the Glimmet authors,", 4, 32, 222),
    Line("who still keep this edition running.", 4, 22, 222),
    {ControlKind::PushButton, host::kCommandOk, "~OK", 83, 4, 64, 16,
     host::kDefault | host::kTabStop | host::kGroup, nullptr},
};

const host::StringEntry kEntries[] = {{kIdCaption, "Glimmet 1.30"}};

// The main edition's frame, made earlier as constant data, with this edition's
// number, title and controls.
host::DialogTemplate Dialog() {
    host::DialogTemplate d = kAboutDialog;
    d.id = kIdAboutDialog16;
    d.title = "Glimmet 1.30 - Product Information";
    d.controls = kControls;
    return d;
}

} // namespace

const host::DialogTemplate kAboutDialog16 = Dialog();
const host::StringTable kStrings16 = {kEntries};
