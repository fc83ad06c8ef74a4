#include "shell/printed_name.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// What the $'...' form writes by name.
struct Named {
    unsigned char c;
    const char* escape;
};
constexpr Named kNamed[] = {{'\\', "\\\\"}, {'\'', "\\'"}, {'\a', "\\a"},
                            {'\b', "\\b"},  {'\t', "\\t"}, {'\n', "\\n"},
                            {'\v', "\\v"},  {'\f', "\\f"}, {'\r', "\\r"}};

// The length of the UTF-8 sequence at `at`, or 0 when it is none.
std::size_t Utf8Length(const std::string& s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t n = 0;
    char32_t code = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // The second set of control characters, which terminals obey as well.
    if (code >= 0x80 && code <= 0x9F) return 0;
    return n;
}

bool Control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

bool Plain(const std::string& name) {
    if (name.starts_with("$'")) return false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = Utf8Length(name, i);
        if (n == 0 || Control(static_cast<unsigned char>(name[i]))) return false;
        i += n;
    }
    return true;
}

} // namespace

std::string PrintedName(const std::string& name) {
    if (Plain(name)) return name;
    std::string out = "$'";
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = Utf8Length(name, i);
        const auto c = static_cast<unsigned char>(name[i]);
        if (n > 1) {
            out.append(name, i, n);
            i += n;
            continue;
        }
        ++i;
        const auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                        [c](const Named& e) { return e.c == c; });
        if (named != std::end(kNamed)) {
            out += named->escape;
            continue;
        }
        if (n == 1 && !Control(c)) {
            out += static_cast<char>(c);
        } else {
            // Always three digits, so that a digit after it is not taken in.
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
    }
    return out + "'";
}
