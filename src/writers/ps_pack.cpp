#include "writers/ps.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Where packed bytes go, and how far the buffer reaches.
struct PackedOut {
    std::uint8_t* at;
    std::uint8_t* end; // PackedLimit(n) bytes from the start
};

void PutLiteral(PackedOut& out, const std::uint8_t* from, std::int32_t n) {
    while (n > 0) {
        const std::int32_t k = n > 127 ? 127 : n;
        *out.at++ = std::uint8_t(k);
        std::memcpy(out.at, from, std::size_t(k));
        out.at += k;
        from += k;
        n -= k;
    }
}

// A literal of 0 to 16 bytes without a branch on its length: on a screen
// literals are short and come and go with every run, so a test of the length
// is a guess the processor mostly gets wrong. The 16 bytes copied in any case
// reach past the literal into output still to come; the caller checks that
// both buffers have the room.
void PutShortLiteral(PackedOut& out, const std::uint8_t* from, std::int32_t n) {
    out.at[0] = std::uint8_t(n);
    std::memcpy(out.at + 1, from, 16);
    out.at += n + (n != 0); // no count byte for none
}

void PutRepeat(PackedOut& out, std::uint8_t v, std::int32_t n) {
    if (n <= 127) { // the usual run: one record
        out.at[0] = std::uint8_t(0x80 + n);
        out.at[1] = v;
        out.at += 2;
        return;
    }
    while (n > 0) {
        const std::int32_t k = n > 127 ? 127 : n;
        *out.at++ = std::uint8_t(0x80 + k);
        *out.at++ = v;
        n -= k;
    }
}

// The runs of four or more equal bytes of a row, as bit masks. Bit i of
// equal_ says byte i equals byte i + 1; from its words come where runs start
// and where they end, handed out in order by clearing the lowest bit. A byte
// by byte search waits at every step for the step before; this does not. The
// runs are the same: a search from the end of a run finds the next one at its
// first byte, and it reaches as far as the equal bytes go.
class RunMarks {
  public:
    RunMarks(const std::uint8_t* in, std::int32_t n);
    std::int32_t Words() const { return words_; }
    // Bit i: bytes i to i + 3 are equal and byte i - 1 is not the same.
    std::uint64_t StartsIn(std::int32_t k) const;
    // Bit i: byte i is the last of four or more equal bytes.
    std::uint64_t LastsIn(std::int32_t k) const;

  private:
    // Word k of the equal bits; words -1 and past the row are zero.
    std::uint64_t Equal(std::int32_t k) const { return equal_[k + 1]; }

    static constexpr std::int32_t kWords = (0xFFFF + 63) / 64 + 2;
    std::uint64_t equal_[kWords];
    std::int32_t words_;
};

#if defined(__SSE2__)
// Bit j: byte j equals byte j + 1, for j of 0 to 15.
std::uint64_t EqualNext16(const std::uint8_t* p) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))));
}
#endif

RunMarks::RunMarks(const std::uint8_t* in, std::int32_t n) : words_((n + 63) / 64) {
    std::memset(equal_, 0, sizeof(std::uint64_t) * std::size_t(words_ + 2));
    std::uint64_t* const bits = equal_ + 1;
    std::int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 65 <= n; i += 64) // a word from four compares, stored once
        bits[i / 64] = EqualNext16(in + i) | EqualNext16(in + i + 16) << 16 |
                       EqualNext16(in + i + 32) << 32 | EqualNext16(in + i + 48) << 48;
    for (; i + 17 <= n; i += 16)
        bits[i / 64] |= EqualNext16(in + i) << (i % 64);
#endif
    for (; i + 1 < n; ++i)
        bits[i / 64] |= std::uint64_t(in[i] == in[i + 1]) << (i % 64);
}

std::uint64_t RunMarks::StartsIn(std::int32_t k) const {
    const std::uint64_t before = Equal(k - 1), e = Equal(k), after = Equal(k + 1);
    const std::uint64_t four = e & (e >> 1 | after << 63) & (e >> 2 | after << 62);
    return four & ~(e << 1 | before >> 63);
}

std::uint64_t RunMarks::LastsIn(std::int32_t k) const {
    const std::uint64_t before = Equal(k - 1), e = Equal(k);
    return ~e & (e << 1 | before >> 63) & (e << 2 | before >> 62) & (e << 3 | before >> 61);
}

// The set bits of one kind of mark, lowest first. Kept apart from the marks'
// array so that the compiler holds it in registers.
struct MarkCursor {
    std::int32_t word = -1;
    std::uint64_t left = 0; // bits of the word not handed out
    std::int32_t Take() {
        const std::int32_t at = 64 * word + std::countr_zero(left);
        left &= left - 1;
        return at;
    }
};

// The start of the next run, or n after the last.
std::int32_t NextStart(const RunMarks& marks, MarkCursor& c, std::int32_t n) {
    while (c.left == 0) {
        if (++c.word >= marks.Words()) return n;
        c.left = marks.StartsIn(c.word);
    }
    return c.Take();
}

// The last byte of the run NextStart gave.
std::int32_t NextLast(const RunMarks& marks, MarkCursor& c) {
    while (c.left == 0) // a run has its last byte in the row
        c.left = marks.LastsIn(++c.word);
    return c.Take();
}
} // namespace

std::int32_t PackRunLength(const std::uint8_t* in, std::int32_t n, std::uint8_t* out) {
    const RunMarks marks(in, n);
    MarkCursor starts, lasts;
    PackedOut p{out, out + PackedLimit(n)};
    for (std::int32_t a = 0;;) { // a: start of the pending literal
        const std::int32_t c = NextStart(marks, starts, n);
        if (c - a <= 16 && a + 16 <= n && p.at + 17 <= p.end)
            PutShortLiteral(p, in + a, c - a);
        else
            PutLiteral(p, in + a, c - a);
        if (c == n) break;
        const std::int32_t e = NextLast(marks, lasts) + 1;
        PutRepeat(p, in[c], e - c);
        a = e;
    }
    return static_cast<std::int32_t>(p.at - out);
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

#if defined(__SSE2__)
// The 32 digits of 16 bytes: nibbles side by side, then '0' + n, and 7 more
// past '9'.
inline void PutHex16(const std::uint8_t* b, char* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low4);
    const __m128i lo = _mm_and_si128(v, low4);
    const auto digits = [](__m128i n) {
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8(7));
        return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letter);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), digits(_mm_unpacklo_epi8(hi, lo)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 16), digits(_mm_unpackhi_epi8(hi, lo)));
}
#endif

// The 2 k digits of k bytes at q; returns their end.
char* PutHexDigits(const std::uint8_t* b, std::int32_t k, char* q) {
    static const HexPairs kPairs;
    std::int32_t j = 0;
#if defined(__SSE2__)
    for (; j + 16 <= k; j += 16, q += 32)
        PutHex16(b + j, q);
#endif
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
    return q;
}
} // namespace

char* PutHexLines(const std::uint8_t* bytes, std::int32_t count, char* out) {
    for (std::int32_t i = 0; i < count; i += 100) {
        out = PutHexDigits(bytes + i, count - i < 100 ? count - i : 100, out);
        *out++ = '\n';
    }
    return out;
}

bool WriteHexData(std::FILE* file, const std::uint8_t* bytes, std::int32_t count, char* hexLine) {
    for (std::int32_t i = 0; i < count; i += 100) {
        const std::int32_t k = count - i < 100 ? count - i : 100;
        const std::size_t len = std::size_t(PutHexLines(bytes + i, k, hexLine) - hexLine);
        if (std::fwrite(hexLine, 1, len, file) != len) return false;
    }
    return true;
}
