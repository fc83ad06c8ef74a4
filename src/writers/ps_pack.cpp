#include "writers/ps.h"

#include <cstring>

namespace {
std::uint8_t* PutLiteral(std::uint8_t* out, const std::uint8_t* from, std::int32_t n) {
    while (n > 0) {
        const std::int32_t k = n > 127 ? 127 : n;
        *out++ = std::uint8_t(k);
        std::memcpy(out, from, std::size_t(k));
        out += k;
        from += k;
        n -= k;
    }
    return out;
}

std::uint8_t* PutRepeat(std::uint8_t* out, std::uint8_t v, std::int32_t n) {
    while (n > 0) {
        const std::int32_t k = n > 127 ? 127 : n;
        *out++ = std::uint8_t(0x80 + k);
        *out++ = v;
        n -= k;
    }
    return out;
}
} // namespace

std::int32_t PackRunLength(const std::uint8_t* in, std::int32_t n, std::uint8_t* out) {
    std::uint8_t* p = out;
    std::int32_t a = 0; // start of the pending literal
    std::int32_t c = 0;
    while (c < n) {
        std::int32_t e = c + 1;
        while (e < n && in[e] == in[c]) ++e;
        if (e - c >= 4) { // four or more equal bytes make a repeat
            p = PutLiteral(p, in + a, c - a);
            p = PutRepeat(p, in[c], e - c);
            a = e;
        }
        c = e; // shorter runs inside the literal cannot start a repeat either
    }
    p = PutLiteral(p, in + a, n - a);
    return static_cast<std::int32_t>(p - out);
}

bool WriteHexData(std::FILE* file, const std::uint8_t* bytes, std::int32_t count, char* hexLine) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::int32_t i = 0; i < count;) {
        const std::int32_t k = count - i < 100 ? count - i : 100;
        char* q = hexLine;
        for (std::int32_t j = 0; j < k; ++j) {
            *q++ = kDigits[bytes[i + j] >> 4];
            *q++ = kDigits[bytes[i + j] & 15];
        }
        *q++ = '\n';
        *q = '\0';
        const std::size_t len = std::size_t(q - hexLine);
        if (std::fwrite(hexLine, 1, len, file) != len) return false;
        i += k;
    }
    return true;
}
