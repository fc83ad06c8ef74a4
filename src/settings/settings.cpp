#include "settings/settings.h"

#include "host/files.h"
#include "settings/rows.h"
#include "settings/texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum class When { ProcessStart, Reset };

void ApplyDefault(const ProfileRow& row, Settings& s, When when) {
    std::visit(Overload{
                   [&](const auto& f) { s.*f.field = f.byDefault; },
                   [&](const PathRow& f) {
                       std::memset(s.*f.field, 0, kOutPathSize);
                       if (when == When::Reset) host::CurrentDirectory(s.*f.field, kOutPathSize);
                   },
                   [&](const NameRow& f) {
                       std::memset(s.*f.field, 0, kOutNameSize);
                       std::snprintf(s.*f.field, kOutNameSize, "%s", f.byDefault);
                   },
                   [&](const PatternRow& f) {
                       std::snprintf(s.*f.field, kDatePatternSize, "%s", f.byDefault);
                   },
               },
               row.field);
}

} // namespace

Settings::Settings() {
    for (const ProfileRow& row : ProfileRows())
        ApplyDefault(row, *this, When::ProcessStart);
}

Settings CaptureSettings;

void ResetSettings() {
    for (const ProfileRow& row : ProfileRows())
        if (row.onReset == OnReset::Reset) ApplyDefault(row, CaptureSettings, When::Reset);
}

std::int32_t GrabDelayTenths(const Settings& s) {
    if (!CurrentEdition().hasDelay) return 0;
    return std::clamp(s.iDelay, kDelayRow.low, kDelayRow.high);
}

void WriteNameDigits() {
    WriteNameDigits(CaptureSettings);
}

void WriteNameDigits(Settings& s) {
    char* name = s.szOutName;
    const std::size_t kept = FitLength(name, kNameDigitsAt);
    // The length test spares a name that is merely short. Five letters and a two-byte character
    // give kept = 5 of 7 bytes, so byte 5 becomes "_".
    if (kept < kNameDigitsAt && std::strlen(name) > kNameDigitsAt)
        std::memset(name + kept, '_', kNameDigitsAt - kept);
    // Keeps the number at two digits, as the buffer needs: 7 gives "07", 100 gives "00", a
    // negative one "00".
    const int n = s.sFileNbr < 0 ? 0 : s.sFileNbr % (kLastFileNbr + 1);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%2.2d", n);
    name[kNameDigitsAt] = digits[0];
    name[kNameDigitsAt + 1] = digits[1];
    name[kNameDigitsAt + 2] = '\0';
}
