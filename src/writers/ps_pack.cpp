#include "writers/ps.h"

#include <bit>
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

namespace {
bool RunOfFour(const std::uint8_t* p) {
    return p[0] == p[1] && p[0] == p[2] && p[0] == p[3];
}

// The first position at or after c where four equal bytes start, or n. Six
// positions a word: a byte of x is zero where a byte equals the next one, and
// three such bytes in a row start a run.
std::int32_t NextRun(const std::uint8_t* in, std::int32_t c, std::int32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu, kHighs = 0x8080808080808080u;
        constexpr std::uint64_t kFirstSix = 0x0000808080808080u;
        for (; c + 9 <= n; c += 6) {
            std::uint64_t a, b;
            std::memcpy(&a, in + c, 8);
            std::memcpy(&b, in + c + 1, 8);
            const std::uint64_t x = a ^ b;
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & kHighs; // exact, per byte
            const std::uint64_t start = zero & zero >> 8 & zero >> 16 & kFirstSix;
            if (start) return c + std::countr_zero(start) / 8;
        }
    }
    for (; c + 3 < n; ++c)
        if (RunOfFour(in + c)) return c;
    return n;
}

// The position after the run of equal bytes that starts at c.
std::int32_t RunEnd(const std::uint8_t* in, std::int32_t c, std::int32_t n) {
    const std::uint64_t v = in[c] * 0x0101010101010101u;
    std::int32_t e = c + 1;
    for (std::uint64_t w; e + 8 <= n; e += 8) {
        std::memcpy(&w, in + e, 8);
        if (w != v) break;
    }
    while (e < n && in[e] == in[c])
        ++e;
    return e;
}
} // namespace

std::int32_t PackRunLength(const std::uint8_t* in, std::int32_t n, std::uint8_t* out) {
    std::uint8_t* p = out;
    std::int32_t a = 0; // start of the pending literal
    while (a < n) {
        const std::int32_t c = NextRun(in, a, n);
        p = PutLiteral(p, in + a, c - a);
        if (c == n) break;
        const std::int32_t e = RunEnd(in, c, n);
        p = PutRepeat(p, in[c], e - c);
        a = e;
    }
    return static_cast<std::int32_t>(p - out);
}

namespace {
// The two upper-case hex digits of every byte value, as they lie in memory.
struct HexPairs {
    std::uint16_t digits[256];
    HexPairs() {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (int v = 0; v < 256; ++v) {
            const char pair[2] = {kDigits[v >> 4], kDigits[v & 15]};
            std::memcpy(&digits[v], pair, 2);
        }
    }
};
} // namespace

bool WriteHexData(std::FILE* file, const std::uint8_t* bytes, std::int32_t count, char* hexLine) {
    static const HexPairs kPairs;
    for (std::int32_t i = 0; i < count;) {
        const std::int32_t k = count - i < 100 ? count - i : 100;
        char* q = hexLine;
        const std::uint8_t* b = bytes + i;
        std::int32_t j = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; j + 4 <= k; j += 4, q += 8) { // four bytes, eight digits, one store
                const std::uint64_t d = std::uint64_t(kPairs.digits[b[j]]) |
                                        std::uint64_t(kPairs.digits[b[j + 1]]) << 16 |
                                        std::uint64_t(kPairs.digits[b[j + 2]]) << 32 |
                                        std::uint64_t(kPairs.digits[b[j + 3]]) << 48;
                std::memcpy(q, &d, 8);
            }
        }
        for (; j < k; ++j, q += 2)
            std::memcpy(q, &kPairs.digits[b[j]], 2);
        *q++ = '\n';
        *q = '\0';
        const std::size_t len = std::size_t(q - hexLine);
        if (std::fwrite(hexLine, 1, len, file) != len) return false;
        i += k;
    }
    return true;
}
