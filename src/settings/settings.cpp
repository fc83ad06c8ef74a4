#include "settings/settings.h"

#include "host/files.h"
#include "host/profile.h"
#include "resources/edition.h"
#include "settings/numbers.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

Settings CaptureSettings;

namespace {

enum class Form { Flag, Unsigned16, Signed16, Double, Text };

// One profile key: its name (or the edition's name for it), how the field is
// written and read, and where the field is.
struct Key {
    const char* name;
    const char* Edition::*editionName;
    Form form;
    std::size_t offset;
    std::size_t size; // of a text field
};

#define FIELD(f) offsetof(Settings, f)
constexpr Key kKeys[] = {
    {"Sound", nullptr, Form::Flag, FIELD(Sound), 0},
    {"MousePtr", nullptr, Form::Flag, FIELD(MousePtr), 0},
    {"Partial", nullptr, Form::Unsigned16, FIELD(Partial), 0},
    {"bSaveClip", nullptr, Form::Flag, FIELD(bSaveClip), 0},
    {"bSaveBMP", nullptr, Form::Flag, FIELD(bSaveBMP), 0},
    {"bSavePSEG", nullptr, Form::Flag, FIELD(bSavePSEG), 0},
    {"dPsegScale", nullptr, Form::Double, FIELD(dPsegScale), 0},
    {nullptr, &Edition::keyDitherSize, Form::Signed16, FIELD(sDitherSize), 0},
    {nullptr, &Edition::keyDitherMatrix, Form::Signed16, FIELD(sDitherMatrix), 0},
    {"iPriority", nullptr, Form::Signed16, FIELD(iPriority), 0},
    {"bSavePS", nullptr, Form::Flag, FIELD(bSavePS), 0},
    {"dPSScale", nullptr, Form::Double, FIELD(dPSScale), 0},
    {"bPSFit", nullptr, Form::Flag, FIELD(bPSFit), 0},
    {"iPSFormat", nullptr, Form::Signed16, FIELD(iPSFormat), 0},
    {"iPSRotate", nullptr, Form::Signed16, FIELD(iPSRotate), 0},
    {"iPSColor", nullptr, Form::Signed16, FIELD(iPSColor), 0},
    {"szOutPath", nullptr, Form::Text, FIELD(szOutPath), sizeof Settings::szOutPath},
    {"szOutName", nullptr, Form::Text, FIELD(szOutName), sizeof Settings::szOutName},
    {"bNbrFiles", nullptr, Form::Flag, FIELD(bNbrFiles), 0},
};
#undef FIELD

const char* KeyName(const Key& key) {
    return key.name ? key.name : CurrentEdition().*key.editionName;
}

// Fields are reached through their offsets so that one table drives both ways.
template <typename T> T& At(const Key& key) {
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(&CaptureSettings) + key.offset);
}

constexpr std::size_t kValueSize = 256; // at most 255 characters and a zero

void Format(const Key& key, char* text) {
    switch (key.form) {
    case Form::Flag:
        std::snprintf(text, kValueSize, "%u", At<std::uint32_t>(key));
        break;
    case Form::Unsigned16:
        std::snprintf(text, kValueSize, "%u", unsigned{At<std::uint16_t>(key)});
        break;
    case Form::Signed16:
        std::snprintf(text, kValueSize, "%d", int{At<std::int16_t>(key)});
        break;
    case Form::Double:
        FormatDouble(At<double>(key), text);
        break;
    case Form::Text:
        std::snprintf(text, kValueSize, "%.*s", static_cast<int>(key.size - 1), &At<char>(key));
        break;
    }
}

void Parse(const Key& key, const char* text) {
    switch (key.form) {
    case Form::Flag:
        At<std::uint32_t>(key) = static_cast<std::uint32_t>(ReadInteger(text));
        break;
    case Form::Unsigned16:
        At<std::uint16_t>(key) = static_cast<std::uint16_t>(ReadInteger(text));
        break;
    case Form::Signed16:
        At<std::int16_t>(key) = static_cast<std::int16_t>(ReadInteger(text));
        break;
    case Form::Double:
        At<double>(key) = ReadDouble(text);
        break;
    case Form::Text: {
        // The name is cut to its 8 characters; the path fits as it was read.
        char* field = &At<char>(key);
        std::snprintf(field, key.size, "%s", text);
        break;
    }
    }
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
    char text[kValueSize];
    for (const Key& key : kKeys)
        if (host::QueryProfileString(profile, kProfileApp, KeyName(key), text, sizeof text))
            Parse(key, text);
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
