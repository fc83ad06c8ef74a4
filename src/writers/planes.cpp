#include "writers/planes.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr std::uint64_t Byte(std::uint64_t v, int i) {
    return v >> (8 * i) & 0xFF;
}
} // namespace

#if defined(__SSE2__)
namespace {
// 32 pels from six vectors of blue-green-red bytes to two vectors of each
// plane. Interleaving vector i with vector i + 3, five times over, sorts the
// bytes by plane: without a byte shuffle (SSSE3) this is the short way.
void Split32(const std::uint8_t* bgr, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    __m128i v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16 * i));
    for (int round = 0; round < 5; ++round) {
        const __m128i t[6] = {_mm_unpacklo_epi8(v[0], v[3]), _mm_unpackhi_epi8(v[0], v[3]),
                              _mm_unpacklo_epi8(v[1], v[4]), _mm_unpackhi_epi8(v[1], v[4]),
                              _mm_unpacklo_epi8(v[2], v[5]), _mm_unpackhi_epi8(v[2], v[5])};
        for (int i = 0; i < 6; ++i)
            v[i] = t[i];
    }
    std::uint8_t* const planes[3] = {blue, green, red};
    for (int i = 0; i < 6; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[i / 2] + 16 * (i % 2)), v[i]);
}
} // namespace
#endif

void SplitPlanes(const std::uint8_t* bgr, std::int32_t w, std::uint8_t* red, std::uint8_t* green,
                 std::uint8_t* blue) {
    std::int32_t x = 0;
#if defined(__SSE2__)
    for (; x + 32 <= w; x += 32, bgr += 96)
        Split32(bgr, red + x, green + x, blue + x);
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // Eight pels (24 bytes) at a time through three words: byte stores are
        // what a plain loop spends its time on.
        for (; x + 8 <= w; x += 8, bgr += 24) {
            std::uint64_t a, b, c;
            std::memcpy(&a, bgr, 8);
            std::memcpy(&b, bgr + 8, 8);
            std::memcpy(&c, bgr + 16, 8);
            const std::uint64_t B = Byte(a, 0) | Byte(a, 3) << 8 | Byte(a, 6) << 16 |
                                    Byte(b, 1) << 24 | Byte(b, 4) << 32 | Byte(b, 7) << 40 |
                                    Byte(c, 2) << 48 | Byte(c, 5) << 56;
            const std::uint64_t G = Byte(a, 1) | Byte(a, 4) << 8 | Byte(a, 7) << 16 |
                                    Byte(b, 2) << 24 | Byte(b, 5) << 32 | Byte(c, 0) << 40 |
                                    Byte(c, 3) << 48 | Byte(c, 6) << 56;
            const std::uint64_t R = Byte(a, 2) | Byte(a, 5) << 8 | Byte(b, 0) << 16 |
                                    Byte(b, 3) << 24 | Byte(b, 6) << 32 | Byte(c, 1) << 40 |
                                    Byte(c, 4) << 48 | Byte(c, 7) << 56;
            std::memcpy(blue + x, &B, 8);
            std::memcpy(green + x, &G, 8);
            std::memcpy(red + x, &R, 8);
        }
    }
    for (; x < w; ++x, bgr += 3) {
        blue[x] = bgr[0];
        green[x] = bgr[1];
        red[x] = bgr[2];
    }
}

namespace {
// Eight table values of the eight indices in word i, as one word.
inline std::uint64_t Gather(const std::uint8_t* table, std::uint64_t i) {
    const std::uint64_t lo =
        std::uint64_t(table[Byte(i, 0)]) | std::uint64_t(table[Byte(i, 1)]) << 8 |
        std::uint64_t(table[Byte(i, 2)]) << 16 | std::uint64_t(table[Byte(i, 3)]) << 24;
    const std::uint64_t hi =
        std::uint64_t(table[Byte(i, 4)]) | std::uint64_t(table[Byte(i, 5)]) << 8 |
        std::uint64_t(table[Byte(i, 6)]) << 16 | std::uint64_t(table[Byte(i, 7)]) << 24;
    return lo | hi << 32;
}
} // namespace

void LookUpPlane(const std::uint8_t* index, std::int32_t w, const std::uint8_t table[256],
                 std::uint8_t* out) {
    std::int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint64_t i; x + 8 <= w; x += 8) { // one store for eight pels
            std::memcpy(&i, index + x, 8);
            const std::uint64_t v = Gather(table, i);
            std::memcpy(out + x, &v, 8);
        }
    }
    for (; x < w; ++x)
        out[x] = table[index[x]];
}

#if defined(__SSE2__)
namespace {
// The colours of 16 indices, four to a vector.
void Gather16(const std::uint8_t* index, const std::uint32_t* colours, __m128i q[4]) {
    for (int j = 0; j < 4; ++j, index += 4)
        q[j] = _mm_setr_epi32(int(colours[index[0]]), int(colours[index[1]]),
                              int(colours[index[2]]), int(colours[index[3]]));
}

// The byte at shift of 16 colours, narrowed to 16 bytes: the values fit, so the
// saturating packs keep them.
void StorePlane(const __m128i q[4], int shift, std::uint8_t* out) {
    const __m128i low = _mm_set1_epi32(0xFF);
    const __m128i s = _mm_cvtsi32_si128(shift);
    __m128i b[4];
    for (int j = 0; j < 4; ++j)
        b[j] = _mm_and_si128(_mm_srl_epi32(q[j], s), low);
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(b[0], b[1]), _mm_packs_epi32(b[2], b[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}
} // namespace
#endif

void LookUpPlanes(const std::uint8_t* index, std::int32_t w, const std::uint32_t colours[256],
                  std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    std::int32_t x = 0;
#if defined(__SSE2__)
    // One look-up a pel for all three planes, and one store for 16 pels.
    for (__m128i q[4]; x + 16 <= w; x += 16) {
        Gather16(index + x, colours, q);
        StorePlane(q, 16, red + x);
        StorePlane(q, 8, green + x);
        StorePlane(q, 0, blue + x);
    }
#endif
    for (; x < w; ++x) {
        const std::uint32_t c = colours[index[x]];
        red[x] = std::uint8_t(c >> 16);
        green[x] = std::uint8_t(c >> 8);
        blue[x] = std::uint8_t(c);
    }
}
