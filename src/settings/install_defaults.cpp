// The defaults the install ships: profile keys in the edition's section of the
// host's settings files, taken over the built-in defaults. Unlike the profile,
// which is the user's and is taken as it stands, a value here must be a valid
// one for its key; any other is passed over, key by key.
#include "host/profile.h"
#include "host/system.h"
#include "settings/choice_ids.h"
#include "settings/rows.h"
#include "settings/settings.h"
#include "settings/texts.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool WholeNumber(std::string_view text, long low, long high, long* out) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return false;
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

bool Number(std::string_view text, double low, double high, double* out) {
    text = Trimmed(text);
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return false;
    if (!(v >= low && v <= high)) return false;
    *out = v;
    return true;
}

// False, the record unchanged, for a value the key cannot take.
bool Take(const ProfileRow& row, const std::string& value, Settings& s) {
    return std::visit(
        Overload{
            [&](const FlagRow& f) {
                long v = 0;
                if (!WholeNumber(value, 0, 1, &v)) return false;
                s.*f.field = static_cast<std::uint32_t>(v);
                return true;
            },
            [&](const ScaleRow& f) { return Number(value, f.low, f.high, &(s.*f.field)); },
            [&](const CountRow& f) {
                long v = 0;
                if (!WholeNumber(value, f.low, f.high, &v)) return false;
                s.*f.field = static_cast<std::int32_t>(v);
                return true;
            },
            [&]<typename E, typename Stored>(const ChoiceRow<E, Stored>& f) {
                long v = 0;
                if (!WholeNumber(value, std::numeric_limits<Stored>::min(),
                                 std::numeric_limits<Stored>::max(), &v) ||
                    !IsChoiceId<E>(static_cast<std::int32_t>(v)))
                    return false;
                s.*f.field = ChoiceOfId<E>(static_cast<std::int32_t>(v));
                return true;
            },
            // Where the files go is the user's: the pictures directory at a
            // first start, the current one after Defaults.
            [&](const PathRow&) { return false; },
            [&](const NameRow& f) { return !value.empty() && TakeName(s.*f.field, value); },
            [&](const PatternRow& f) { return !value.empty() && TakePattern(s.*f.field, value); },
        },
        row.field);
}

} // namespace

void ApplyInstallDefaults(DefaultsAt when) {
    ApplyInstallDefaults(when, host::HostSettingsFiles());
}

void ApplyInstallDefaults(DefaultsAt when, const std::vector<std::string>& files) {
    const Edition& edition = CurrentEdition();
    if (!edition.installDefaults) return;
    std::string value;
    for (const ProfileRow& row : ProfileRows()) {
        const char* key = KeyName(row, edition);
        // What Defaults keeps stays the user's choice.
        if (!key || (when == DefaultsAt::Reset && row.onReset == OnReset::Keep)) continue;
        if (host::QueryHostTextIn(files, edition.installDefaults, key, value))
            Take(row, value, CaptureSettings);
    }
}

bool ProfileHoldsSettings() {
    host::Profile profile;
    host::OpenProfile(profile, kProfileFile);
    std::string value;
    for (const ProfileRow& row : ProfileRows())
        if (const char* key = KeyName(row, CurrentEdition());
            key && host::QueryProfileText(profile, kProfileApp, key, value))
            return true;
    return false;
}

void StartSettings() {
    ResetSettings();
    if (!ProfileHoldsSettings()) ApplyInstallDefaults(DefaultsAt::Start);
    LoadSettings();
    ChooseFirstStartPath();
}

void ResetToDefaults() {
    ResetSettings();
    ApplyInstallDefaults(DefaultsAt::Reset);
}
