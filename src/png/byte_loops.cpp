#include "png/byte_loops.h"

#include <algorithm>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace png {

namespace {

void SwapRedBluePlain(std::uint8_t* p, std::size_t pels) {
    for (std::size_t i = 0; i < pels; ++i, p += 3)
        std::swap(p[0], p[2]);
}

#if defined(__x86_64__)
// Sixteen pels (48 bytes, three vectors) a step: each vector of the result
// takes its bytes from its own vector and the pel cut by its edges from
// the one beside it; a mask byte of 0x80 gives zero.
__attribute__((target("ssse3"))) void SwapRedBlueVector(std::uint8_t* p, std::size_t pels) {
    constexpr char Z = char(0x80);
    const __m128i m00 = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, Z);
    const __m128i m01 = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 1);
    const __m128i m10 = _mm_setr_epi8(Z, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
    const __m128i m11 = _mm_setr_epi8(0, Z, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, Z, 15);
    const __m128i m12 = _mm_setr_epi8(Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 0, Z);
    const __m128i m21 = _mm_setr_epi8(14, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z);
    const __m128i m22 = _mm_setr_epi8(Z, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);
    std::size_t i = 0;
    for (; i + 16 <= pels; i += 16, p += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        const __m128i x = _mm_or_si128(_mm_shuffle_epi8(a, m00), _mm_shuffle_epi8(b, m01));
        const __m128i y =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, m10), _mm_shuffle_epi8(b, m11)),
                         _mm_shuffle_epi8(c, m12));
        const __m128i z = _mm_or_si128(_mm_shuffle_epi8(b, m21), _mm_shuffle_epi8(c, m22));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), y);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), z);
    }
    SwapRedBluePlain(p, pels - i);
}

const bool kHaveSsse3 = [] {
    __builtin_cpu_init(); // it may not have run yet while statics are made
    return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

} // namespace

std::size_t CountEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    // Each equal byte takes one from a byte counter, at most 255 times
    // before the counters are summed.
    while (i + 16 <= n) {
        const std::size_t steps = std::min<std::size_t>((n - i) / 16, 255);
        __m128i counters = _mm_setzero_si128();
        for (std::size_t k = 0; k < steps; ++k, i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(x, y));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += std::size_t(_mm_cvtsi128_si32(sums)) +
                 std::size_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < n; ++i)
        count += a[i] == b[i];
    return count;
}

void SwapRedBlue(std::uint8_t* p, std::size_t pels) {
#if defined(__x86_64__)
    if (kHaveSsse3) return SwapRedBlueVector(p, pels);
#endif
    SwapRedBluePlain(p, pels);
}

} // namespace png
