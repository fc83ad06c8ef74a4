// Decimal text of a number with a fixed count of decimals, always with a
// period: PostScript must not follow the user's locale.
#pragma once
#include <charconv>
#include <cstddef>

// Writes value with precision decimals and a terminator into buf; returns the length.
inline std::size_t FixedText(double value, int precision, char* buf, std::size_t size) {
    const auto r = std::to_chars(buf, buf + size - 1, value, std::chars_format::fixed, precision);
    const std::size_t n = r.ec == std::errc{} ? std::size_t(r.ptr - buf) : 0;
    buf[n] = '\0';
    return n;
}
