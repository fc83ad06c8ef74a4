#include "png/byte_loops.h"

#include "png/cpu.h"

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
#endif

} // namespace

std::size_t CountEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t count = 0, i = 0;
#if defined(__x86_64__)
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

std::size_t CountBytes(const std::uint8_t* p, std::size_t n, std::size_t step,
                       std::uint32_t counts[256]) {
    std::uint32_t c[4][256] = {}; // four tables, so that equal neighbours do not wait
    std::size_t i = 0, seen = 0;
    for (; i + 3 * step < n; i += 4 * step, seen += 4) {
        ++c[0][p[i]];
        ++c[1][p[i + step]];
        ++c[2][p[i + 2 * step]];
        ++c[3][p[i + 3 * step]];
    }
    for (; i < n; i += step, ++seen)
        ++c[0][p[i]];
    for (int v = 0; v < 256; ++v)
        counts[v] += c[0][v] + c[1][v] + c[2][v] + c[3][v];
    return seen;
}

std::uint64_t SumAbs(const std::uint8_t* v, std::size_t n) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
#if defined(__x86_64__)
    // A byte u read as signed is worth min(u, 256 - u), summed by psadbw.
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_min_epu8(x, _mm_sub_epi8(zero, x)), zero));
    }
    sum = std::uint64_t(_mm_cvtsi128_si64(sums)) +
          std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; i < n; ++i)
        sum += std::uint64_t(v[i] < 128 ? v[i] : 256 - v[i]);
    return sum;
}

void PaethFrom(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t bpp, std::size_t from,
               std::size_t n, std::uint8_t* out) {
    std::size_t i = from;
#if defined(__x86_64__)
    // Eight bytes a step in 16-bit lanes: the left, upper and upper-left
    // neighbours, the three distances and the pick by masks.
    const __m128i zero = _mm_setzero_si128();
    const auto abs16 = [](__m128i v) {
        return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
    };
    const auto load8 = [&](const std::uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i a = load8(cur + i - bpp), b = load8(prev + i), c = load8(prev + i - bpp);
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = abs16(bc), pb = abs16(ac), pc = abs16(_mm_add_epi16(bc, ac));
        const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i toC = _mm_cmpgt_epi16(pb, pc);
        const __m128i bOrC = _mm_or_si128(_mm_and_si128(toC, c), _mm_andnot_si128(toC, b));
        const __m128i pick = _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
        const __m128i x = _mm_sub_epi16(load8(cur + i), pick);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_and_si128(x, _mm_set1_epi16(0xFF)), zero));
    }
#endif
    for (; i < n; ++i) {
        const int a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
        const int pa = b > c ? b - c : c - b, pb = a > c ? a - c : c - a;
        const int pc = a + b > 2 * c ? a + b - 2 * c : 2 * c - a - b;
        const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        out[i] = std::uint8_t(cur[i] - predicted);
    }
}

void SwapRedBlue(std::uint8_t* p, std::size_t pels) {
#if defined(__x86_64__)
    if (cpu::HasSsse3()) return SwapRedBlueVector(p, pels);
#endif
    SwapRedBluePlain(p, pels);
}

} // namespace png
