#include "settings/numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The GUI toolkit switches the process to the user's locale, which would make
// "2.000000" unreadable for a user whose decimal mark is a comma.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

std::int32_t ReadInteger(const char* text) {
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::uint32_t value = 0; // unsigned so that an overflow wraps instead of trapping
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

double ReadDouble(const char* text) {
    const locale_t c = CLocale();
    const double value = c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
    return std::isnan(value) ? 0.0 : value;
}

void FormatDouble(double value, char* buffer) {
    const auto result =
        std::to_chars(buffer, buffer + kDoubleTextSize - 1, value, std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        buffer[0] = '\0';
        return;
    }
    *result.ptr = '\0';
}
