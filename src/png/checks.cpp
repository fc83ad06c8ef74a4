#include "png/checks.h"

#include "png/cpu.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace png {

namespace {

// Adler-32: a is 1 plus the sum of the bytes, b the sum of every a along the
// way, both modulo the largest prime below 2^16; the check is b << 16 | a.
constexpr std::uint32_t kBase = 65521;
// The most bytes after which b still fits 32 bits, from a and b below kBase:
// kBase - 1 + n (kBase - 1) + 255 n (n + 1) / 2 < 2^32 up to n = 5552.
constexpr std::size_t kMostUnreduced = 5552;

// CRC-32 with the bits of each byte taken lowest first: bit j of a 32-bit
// value is the factor of x^(31 - j), and x^32 = 0xEDB88320 modulo the
// polynomial.
constexpr std::uint32_t kPoly = 0xEDB88320u;

// Table s, entry i: the CRC register after byte i and s zero bytes from 0.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables MakeTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = c >> 1 ^ (c & 1 ? kPoly : 0);
        t[0][i] = c;
    }
    for (std::size_t s = 1; s < 8; ++s)
        for (std::size_t i = 0; i < 256; ++i)
            t[s][i] = t[s - 1][i] >> 8 ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr CrcTables kTables = MakeTables();

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// The register itself, neither inverted in nor out: eight bytes a step.
std::uint32_t CrcRegister(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
    const CrcTables& t = kTables;
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t lo = Load32(p) ^ c, hi = Load32(p + 4);
        c = t[7][lo & 0xFF] ^ t[6][lo >> 8 & 0xFF] ^ t[5][lo >> 16 & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][hi >> 8 & 0xFF] ^ t[1][hi >> 16 & 0xFF] ^ t[0][hi >> 24];
    }
    for (; n; --n)
        c = c >> 8 ^ t[0][(c ^ *p++) & 0xFF];
    return c;
}

#if defined(__x86_64__)

// A vector step of the Adler sums takes 32 bytes x0..x31: a grows by their
// sum, b by 32 a + 32 x0 + 31 x1 + ... + x31. A run of these many steps keeps
// every lane far from overflow (the byte sums' lanes are 64-bit, a weighted
// lane grows by at most 2 * 255 * 63 a step) before the sums are reduced.
constexpr std::size_t kWideSteps = 1024;

__attribute__((target("avx2"))) std::uint32_t AdlerWide(std::uint32_t adler, const std::uint8_t* p,
                                                        std::size_t n) {
    std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
    const __m256i weights =
        _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                         13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1), zero = _mm256_setzero_si256();
    while (n >= 32) {
        const std::size_t steps = std::min(n / 32, kWideSteps);
        // sum: the bytes so far; before: the sum before each step, added up;
        // weighted: each step's weighted bytes.
        __m256i sum = zero, before = zero, weighted = zero;
        for (std::size_t i = 0; i < steps; ++i) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
            before = _mm256_add_epi64(before, sum);
            sum = _mm256_add_epi64(sum, _mm256_sad_epu8(v, zero));
            weighted = _mm256_add_epi32(weighted,
                                        _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
        }
        alignas(32) std::uint64_t s[4], f[4];
        alignas(32) std::uint32_t w[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(s), sum);
        _mm256_store_si256(reinterpret_cast<__m256i*>(f), before);
        _mm256_store_si256(reinterpret_cast<__m256i*>(w), weighted);
        std::uint64_t weightedSum = 0;
        for (std::uint32_t x : w)
            weightedSum += x;
        b += 32 * steps * a + 32 * (f[0] + f[1] + f[2] + f[3]) + weightedSum;
        a += s[0] + s[1] + s[2] + s[3];
        a %= kBase;
        b %= kBase;
        p += 32 * steps;
        n -= 32 * steps;
    }
    return detail::AdlerScalar(std::uint32_t(b << 16 | a), p, n);
}

// CRC by folding. A 16-byte block loaded as it lies is, bit j, the factor of
// x^(127 - j) of a polynomial R = H x^64 + L (H in its low 64 bits, L in its
// high ones). Carried F bits on, R becomes R x^F, which modulo P is
// H (x^(F+64) mod P) + L (x^F mod P): two carry-less products of 64 by 32
// bits, 95 bits at most, so a block again, added to the block found there.
// A product of two operands laid out highest factor first comes out one
// place short (bit m is the factor of x^(126 - m)), so each constant is
// taken for one power less.

// x^k modulo the polynomial, laid out like the register: multiplying by x
// is a shift down, and x^32 brings the polynomial back in.
constexpr std::uint32_t XPower(unsigned k) {
    std::uint32_t v = 0x80000000u; // x^0
    for (; k; --k)
        v = v >> 1 ^ (v & 1 ? kPoly : 0);
    return v;
}

// The 64-bit operand that multiplies by x^k: x^(k-1) mod P in its top 32 bits.
constexpr std::uint64_t Multiplier(unsigned k) {
    return std::uint64_t(XPower(k - 1)) << 32;
}

static_assert(XPower(32) == kPoly && XPower(31) == 1);

__attribute__((target("pclmul"))) inline __m128i FoldInto(__m128i r, __m128i k, __m128i next) {
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(r, k, 0x00), _mm_clmulepi64_si128(r, k, 0x11)), next);
}

__attribute__((target("pclmul"))) __m128i Block(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The register after n bytes (a multiple of 16, at least 64): four blocks
// folded 512 bits on at a time, then joined and folded on 128 bits at a time;
// the last block's remainder (R x^32 mod P, the register after its bytes
// from 0) is left to the tables.
__attribute__((target("pclmul"))) std::uint32_t CrcFolded(std::uint32_t c, const std::uint8_t* p,
                                                          std::size_t n) {
    const __m128i by512 =
        _mm_set_epi64x(std::int64_t(Multiplier(512)), std::int64_t(Multiplier(512 + 64)));
    const __m128i by128 =
        _mm_set_epi64x(std::int64_t(Multiplier(128)), std::int64_t(Multiplier(128 + 64)));
    // The register so far stands for the first 32 bits' factors.
    __m128i x0 = _mm_xor_si128(Block(p), _mm_cvtsi32_si128(int(c))), x1 = Block(p + 16),
            x2 = Block(p + 32), x3 = Block(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; n -= 64, p += 64) {
        x0 = FoldInto(x0, by512, Block(p));
        x1 = FoldInto(x1, by512, Block(p + 16));
        x2 = FoldInto(x2, by512, Block(p + 32));
        x3 = FoldInto(x3, by512, Block(p + 48));
    }
    __m128i x = FoldInto(FoldInto(FoldInto(x0, by128, x1), by128, x2), by128, x3);
    for (; n >= 16; n -= 16, p += 16)
        x = FoldInto(x, by128, Block(p));
    alignas(16) std::uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return CrcRegister(0, last, 16);
}

#endif

} // namespace

namespace detail {

bool WideAdler() {
    return cpu::HasAvx2();
}

bool FoldedCrc() {
    return cpu::HasPclmul();
}

std::uint32_t AdlerScalar(std::uint32_t adler, const std::uint8_t* p, std::size_t n) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (n) {
        std::size_t run = std::min(n, kMostUnreduced);
        n -= run;
        for (; run >= 8; run -= 8, p += 8) {
            a += p[0];
            b += a;
            a += p[1];
            b += a;
            a += p[2];
            b += a;
            a += p[3];
            b += a;
            a += p[4];
            b += a;
            a += p[5];
            b += a;
            a += p[6];
            b += a;
            a += p[7];
            b += a;
        }
        for (; run; --run) {
            a += *p++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return b << 16 | a;
}

std::uint32_t CrcTable(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    return ~CrcRegister(~crc, p, n);
}

} // namespace detail

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* p, std::size_t n) {
#if defined(__x86_64__)
    if (n >= 64 && detail::WideAdler()) return AdlerWide(adler, p, n);
#endif
    return detail::AdlerScalar(adler, p, n);
}

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = ~crc;
#if defined(__x86_64__)
    if (n >= 64 && detail::FoldedCrc()) {
        const std::size_t whole = n & ~std::size_t(15);
        c = CrcFolded(c, p, whole);
        p += whole;
        n -= whole;
    }
#endif
    return ~CrcRegister(c, p, n);
}

} // namespace png
