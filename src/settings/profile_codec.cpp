// The record in the profile: each row's field as the text its key holds.
#include "host/files.h"
#include "host/profile.h"
#include "settings/choice_ids.h"
#include "settings/numbers.h"
#include "settings/rows.h"
#include "settings/settings.h"
#include "settings/texts.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

namespace {

// Null where the running edition has no such key.
const char* KeyName(const ProfileRow& row) {
    return KeyName(row, CurrentEdition());
}

constexpr std::size_t kValueSize = 256; // at most 255 characters and a zero

// text holds kDoubleTextSize bytes. A choice is written as its id, unsigned or
// signed as its width is.
void Format(const ProfileRow& row, char* text) {
    const Settings& s = CaptureSettings;
    std::visit(Overload{
                   [&](const FlagRow& f) { std::snprintf(text, kValueSize, "%u", s.*f.field); },
                   [&](const ScaleRow& f) { FormatDouble(s.*f.field, text); },
                   [&](const CountRow& f) { std::snprintf(text, kValueSize, "%d", s.*f.field); },
                   [&]<typename E, typename Stored>(const ChoiceRow<E, Stored>& f) {
                       const auto id = static_cast<Stored>(StoredId(s.*f.field));
                       if constexpr (std::is_signed_v<Stored>)
                           std::snprintf(text, kValueSize, "%d", int{id});
                       else
                           std::snprintf(text, kValueSize, "%u", unsigned{id});
                   },
                   [&](const PathRow& f) {
                       std::snprintf(text, kValueSize, "%.*s", kOutPathSize - 1, s.*f.field);
                   },
                   [&](const NameRow& f) {
                       std::snprintf(text, kValueSize, "%.*s", kOutNameSize - 1, s.*f.field);
                   },
                   [&](const PatternRow& f) {
                       std::snprintf(text, kValueSize, "%.*s", kDatePatternSize - 1, s.*f.field);
                   },
               },
               row.field);
}

// value is the whole stored text. Numbers read what a 256-byte buffer holds; a
// choice keeps the low bits of its width, so that it saves back as it was.
void Parse(const ProfileRow& row, const std::string& value) {
    Settings& s = CaptureSettings;
    char text[kValueSize];
    std::snprintf(text, sizeof text, "%s", value.c_str());
    std::visit(
        Overload{
            [&](const FlagRow& f) { s.*f.field = static_cast<std::uint32_t>(ReadInteger(text)); },
            [&](const ScaleRow& f) { s.*f.field = ReadDouble(text); },
            [&](const CountRow& f) { s.*f.field = ReadInteger(text); },
            [&]<typename E, typename Stored>(const ChoiceRow<E, Stored>& f) {
                s.*f.field = ChoiceOfId<E>(static_cast<Stored>(ReadInteger(text)));
            },
            // A directory that does not fit, or a name holding "/", is refused.
            [&](const PathRow& f) { TakeWhole(s.*f.field, kOutPathSize, value); },
            // An empty name would make hidden files named ".BMP".
            [&](const NameRow& f) {
                TakeName(s.*f.field,
                         value.empty() ? std::string_view(f.byDefault) : std::string_view(value));
            },
            // Empty, as for the name; one holding "/" or too long is refused.
            [&](const PatternRow& f) {
                TakePattern(s.*f.field, value.empty() ? std::string_view(f.byDefault)
                                                      : std::string_view(value));
            },
        },
        row.field);
}

// The one thing a profile line cannot hold.
std::string Unwritable(const char* key) {
    return std::string("the value of ") + key +
           " holds a line break, which the profile cannot keep";
}

} // namespace

void LoadSettings() {
    host::Profile profile;
    host::OpenProfile(profile, kProfileFile);
    std::string value;
    for (const ProfileRow& row : ProfileRows())
        if (KeyName(row) && host::QueryProfileText(profile, kProfileApp, KeyName(row), value))
            Parse(row, value);
}

void ChooseFirstStartPath() {
    host::Profile profile;
    host::OpenProfile(profile, kProfileFile);
    std::string value;
    if (host::QueryProfileText(profile, kProfileApp, kPathKey, value)) return;
    const std::string pictures = host::PicturesDirectory();
    // Where the directory cannot be made, the start-up one stays: the save's
    // box then tells the user of the directory that does not do.
    if (pictures.empty() || !host::MakeDirectories(pictures)) return;
    TakeWhole(CaptureSettings.szOutPath, kOutPathSize, pictures);
}

bool SaveSettings(SaveFailure* failure) {
    host::Profile profile;
    host::OpenProfile(profile, kProfileFile);
    char text[kDoubleTextSize];
    for (const ProfileRow& row : ProfileRows()) {
        if (!KeyName(row)) continue; // a key of the other edition's, kept as it stands
        Format(row, text);
        // The profile cannot hold every text (a line break ends its line): then
        // nothing is written, rather than a profile that silently lacks the key.
        if (!host::WriteProfileString(profile, kProfileApp, KeyName(row), text)) {
            if (failure) *failure = {profile.path, Unwritable(KeyName(row))};
            return false;
        }
    }
    if (host::CloseProfile(profile)) return true;
    if (failure) *failure = {profile.failedFile, profile.failure};
    return false;
}
