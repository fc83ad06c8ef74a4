#include "settings/settings.h"

#include "host/files.h"
#include "host/profile.h"
#include "resources/edition.h"
#include "settings/numbers.h"
#include "settings/texts.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

Settings CaptureSettings;

namespace {

// A field of the record as the profile sees it. Each alternative is a typed
// member pointer, so a key can only be written and read in its field's own form.
using Flag = std::uint32_t Settings::*;
using Unsigned16 = std::uint16_t Settings::*;
using Signed16 = std::int16_t Settings::*;
using Double = double Settings::*;
struct PathText {
    char (Settings::*field)[kOutPathSize];
};
struct NameText {
    char (Settings::*field)[kOutNameSize];
};
using Field = std::variant<Flag, Unsigned16, Signed16, Double, PathText, NameText>;

// One profile key: its name (or the edition's name for it) and its field.
struct Key {
    const char* name;
    const char* Edition::*editionName;
    Field field;
};

constexpr Key kKeys[] = {
    {"Sound", nullptr, &Settings::Sound},
    {"MousePtr", nullptr, &Settings::MousePtr},
    {"Partial", nullptr, &Settings::Partial},
    {"bSaveClip", nullptr, &Settings::bSaveClip},
    {"bSaveBMP", nullptr, &Settings::bSaveBMP},
    {"bSavePSEG", nullptr, &Settings::bSavePSEG},
    {"dPsegScale", nullptr, &Settings::dPsegScale},
    {nullptr, &Edition::keyDitherSize, &Settings::sDitherSize},
    {nullptr, &Edition::keyDitherMatrix, &Settings::sDitherMatrix},
    {"iPriority", nullptr, &Settings::iPriority},
    {"bSavePS", nullptr, &Settings::bSavePS},
    {"dPSScale", nullptr, &Settings::dPSScale},
    {"bPSFit", nullptr, &Settings::bPSFit},
    {"iPSFormat", nullptr, &Settings::iPSFormat},
    {"iPSRotate", nullptr, &Settings::iPSRotate},
    {"iPSColor", nullptr, &Settings::iPSColor},
    {"szOutPath", nullptr, PathText{&Settings::szOutPath}},
    {"szOutName", nullptr, NameText{&Settings::szOutName}},
    {"bNbrFiles", nullptr, &Settings::bNbrFiles},
};

const char* KeyName(const Key& key) {
    return key.name ? key.name : CurrentEdition().*key.editionName;
}

template <typename... F> struct Overload : F... { using F::operator()...; };
template <typename... F> Overload(F...) -> Overload<F...>; // clang before 17 needs the guide

constexpr std::size_t kValueSize = 256; // at most 255 characters and a zero

// text holds kDoubleTextSize bytes.
void Format(const Key& key, char* text) {
    Settings& s = CaptureSettings;
    std::visit(Overload{
                   [&](Flag f) { std::snprintf(text, kValueSize, "%u", s.*f); },
                   [&](Unsigned16 f) { std::snprintf(text, kValueSize, "%u", unsigned{s.*f}); },
                   [&](Signed16 f) { std::snprintf(text, kValueSize, "%d", int{s.*f}); },
                   [&](Double f) { FormatDouble(s.*f, text); },
                   [&](PathText f) {
                       std::snprintf(text, kValueSize, "%.*s", kOutPathSize - 1, s.*f.field);
                   },
                   [&](NameText f) {
                       std::snprintf(text, kValueSize, "%.*s", kOutNameSize - 1, s.*f.field);
                   },
               },
               key.field);
}

// value is the whole stored text. Numbers read what a 256-byte buffer holds.
void Parse(const Key& key, const std::string& value) {
    Settings& s = CaptureSettings;
    char text[kValueSize];
    std::snprintf(text, sizeof text, "%s", value.c_str());
    std::visit(Overload{
                   [&](Flag f) { s.*f = static_cast<std::uint32_t>(ReadInteger(text)); },
                   [&](Unsigned16 f) { s.*f = static_cast<std::uint16_t>(ReadInteger(text)); },
                   [&](Signed16 f) { s.*f = static_cast<std::int16_t>(ReadInteger(text)); },
                   [&](Double f) { s.*f = ReadDouble(text); },
                   // A directory that does not fit, or a name holding "/", is refused.
                   [&](PathText f) { TakeWhole(s.*f.field, kOutPathSize, value); },
                   [&](NameText f) { TakeName(s.*f.field, value); },
               },
               key.field);
}

} // namespace

void ResetSettings() {
    const Edition& edition = CurrentEdition();
    Settings& s = CaptureSettings;
    s.Partial = 265;
    s.Sound = 1;
    s.MousePtr = 1;
    s.bSaveClip = 0;
    s.bSaveBMP = 1;
    s.bSavePSEG = 0;
    s.dPsegScale = 2.0;
    s.sDitherSize = 511;
    s.sDitherMatrix = 520;
    s.bSavePS = 0;
    s.dPSScale = 0.7;
    s.bPSFit = 0;
    s.iPSFormat = edition.idPsFormatPS;
    s.iPSRotate = edition.idPsRotatePortrait;
    s.iPSColor = edition.idPsColorColor;
    std::strcpy(s.szOutName, "GLSHOT00");
    host::CurrentDirectory(s.szOutPath, sizeof s.szOutPath);
}

void LoadSettings() {
    host::Profile profile;
    host::OpenProfile(profile, kProfileFile);
    std::string value;
    for (const Key& key : kKeys)
        if (host::QueryProfileText(profile, kProfileApp, KeyName(key), value)) Parse(key, value);
}

bool SaveSettings(SaveFailure* failure) {
    host::Profile profile;
    host::OpenProfile(profile, kProfileFile);
    char text[kDoubleTextSize];
    for (const Key& key : kKeys) {
        Format(key, text);
        host::WriteProfileString(profile, kProfileApp, KeyName(key), text);
    }
    if (host::CloseProfile(profile)) return true;
    if (failure) *failure = {profile.failedFile, profile.failure};
    return false;
}
