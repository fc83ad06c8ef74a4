#include "png/deflate_blocks.h"

#include <algorithm>
#include <cstring>

namespace png {

namespace {

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code lengths' own code lengths are stored in.
constexpr std::uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr MatchCodes MakeMatchCodes() {
    MatchCodes m{};
    for (int c = 0; c < 29; ++c) {
        const int from = kLengthBase[c] - 3, to = c == 28 ? 256 : kLengthBase[c + 1] - 3;
        for (int l = from; l < to; ++l)
            m.length[l] = std::uint8_t(c);
    }
    for (int c = 0; c < 30; ++c) {
        const int from = kDistBase[c] - 1, to = c == 29 ? 32768 : kDistBase[c + 1] - 1;
        for (int d = from; d < to; ++d)
            if (d < 256) {
                m.distance[d] = std::uint8_t(c);
            } else {
                m.distance[256 + (d >> 7)] = std::uint8_t(c);
            }
    }
    return m;
}

// A code: each symbol's bits, reversed for writing low bit first, and length.
template <int N> struct Code {
    std::uint16_t bits[N];
    std::uint8_t length[N];
};

std::uint16_t Reverse(std::uint32_t v, int n) {
    std::uint32_t r = 0;
    for (int i = 0; i < n; ++i, v >>= 1)
        r = r << 1 | (v & 1);
    return std::uint16_t(r);
}

// The canonical codes for the lengths, as deflate numbers them.
template <int N> void AssignBits(Code<N>& c, int n) {
    int perLength[16] = {}, next[16] = {};
    for (int s = 0; s < n; ++s)
        ++perLength[c.length[s]];
    perLength[0] = 0;
    for (int b = 1, code = 0; b < 16; ++b) {
        code = (code + perLength[b - 1]) << 1;
        next[b] = code;
    }
    for (int s = 0; s < n; ++s)
        c.bits[s] = c.length[s] ? Reverse(std::uint32_t(next[c.length[s]]++), c.length[s]) : 0;
}

// The code lengths that pack the counts in the fewest bits, none over
// `most`: minimum-redundancy lengths found in place on the sorted counts,
// then the longest ones shortened and others lengthened to pay for them.
// A code of at least two symbols, which every decoder takes.
template <int N> void BuildCode(const std::uint32_t* counts, int n, int most, Code<N>& c) {
    std::uint32_t a[N];   // sorted counts, then lengths
    std::uint16_t sym[N]; // their symbols
    std::uint64_t keyed[N];
    int used = 0;
    for (int s = 0; s < n; ++s) {
        c.length[s] = 0;
        if (counts[s]) keyed[used++] = std::uint64_t(counts[s]) << 16 | std::uint64_t(s);
    }
    for (int s = 0; used < 2; ++s) // an unused symbol or two stand in
        if (!counts[s]) keyed[used++] = std::uint64_t(s);
    std::sort(keyed, keyed + used);
    for (int i = 0; i < used; ++i) {
        a[i] = std::uint32_t(keyed[i] >> 16);
        sym[i] = std::uint16_t(keyed[i] & 0xFFFF);
        if (a[i] == 0) a[i] = 1;
    }
    // First pass: the tree's inner nodes, each pointing at its parent.
    int root = 0, leaf = 2;
    a[0] += a[1];
    for (int next = 1; next < used - 1; ++next) {
        if (leaf >= used || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = std::uint32_t(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= used || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = std::uint32_t(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    // Second pass: the inner nodes' depths.
    a[used - 2] = 0;
    for (int next = used - 3; next >= 0; --next)
        a[next] = a[a[next]] + 1;
    // Third pass: the leaves' depths, the deepest first.
    int perLength[64] = {};
    {
        int avail = 1, taken = 0, depth = 0, r = used - 2;
        while (avail > 0) {
            while (r >= 0 && int(a[r]) == depth) {
                ++taken;
                --r;
            }
            perLength[depth] += avail - taken;
            avail = 2 * taken;
            ++depth;
            taken = 0;
        }
    }
    // Too long: fold them into `most` and fix the sum of 2^-length.
    for (int l = most + 1; l < 64; ++l) {
        perLength[most] += perLength[l];
        perLength[l] = 0;
    }
    std::uint32_t total = 0;
    for (int l = 1; l <= most; ++l)
        total += std::uint32_t(perLength[l]) << (most - l);
    while (total > (1u << most)) {
        --perLength[most];
        for (int l = most - 1; l > 0; --l)
            if (perLength[l]) {
                --perLength[l];
                perLength[l + 1] += 2;
                break;
            }
        --total;
    }
    // The rarest symbols take the longest codes.
    for (int l = most, i = 0; l > 0; --l)
        for (int k = 0; k < perLength[l]; ++k)
            c.length[sym[i++]] = std::uint8_t(l);
    AssignBits(c, n);
}

struct Fixed {
    Code<288> litLen;
    Code<kDistCodes> dist;
    Fixed() {
        for (int s = 0; s < 288; ++s)
            litLen.length[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        AssignBits(litLen, 288);
        for (int s = 0; s < kDistCodes; ++s)
            dist.length[s] = 5;
        AssignBits(dist, kDistCodes);
    }
};
const Fixed kFixed;

// The bits the symbols take under the codes, extra bits included.
template <int L> std::uint64_t Cost(const Counts& n, const Code<L>& ll, const Code<kDistCodes>& d) {
    std::uint64_t bits = ll.length[256];
    for (int s = 0; s < 256; ++s)
        bits += std::uint64_t(n.litLen[s]) * ll.length[s];
    for (int c = 0; c < 29; ++c)
        bits += std::uint64_t(n.litLen[257 + c]) * (ll.length[257 + c] + kLengthExtra[c]);
    for (int c = 0; c < kDistCodes; ++c)
        bits += std::uint64_t(n.dist[c]) * (d.length[c] + kDistExtra[c]);
    return bits;
}

// How a block's own codes are described: the code lengths, run-length
// packed with 16 (the one before, 3-6 times), 17 (3-10 zeros) and 18 (11-138).
struct Header {
    int litLens = 257, dists = 1, lengthLens = 4;
    std::uint8_t runs[kLitLenCodes + kDistCodes][2]; // symbol 0-18 and its extra value
    int count = 0;
    std::uint32_t runCounts[19] = {};
    Code<19> lengths;
    std::uint64_t bits = 0;

    void Make(const Code<288>& ll, const Code<kDistCodes>& d) {
        litLens = kLitLenCodes;
        while (litLens > 257 && ll.length[litLens - 1] == 0)
            --litLens;
        dists = kDistCodes;
        while (dists > 1 && d.length[dists - 1] == 0)
            --dists;
        std::uint8_t all[kLitLenCodes + kDistCodes];
        std::memcpy(all, ll.length, std::size_t(litLens));
        std::memcpy(all + litLens, d.length, std::size_t(dists));
        const int total = litLens + dists;
        for (int i = 0; i < total;) {
            const std::uint8_t v = all[i];
            int run = 1;
            while (i + run < total && all[i + run] == v)
                ++run;
            i += run;
            if (v == 0) {
                while (run >= 11) {
                    const int r = std::min(run, 138);
                    Run(18, r - 11);
                    run -= r;
                }
                if (run >= 3) {
                    Run(17, run - 3);
                    run = 0;
                }
            } else {
                Run(v, 0);
                --run;
                while (run >= 3) {
                    const int r = std::min(run, 6);
                    Run(16, r - 3);
                    run -= r;
                }
            }
            while (run-- > 0)
                Run(v, 0);
        }
        BuildCode(runCounts, 19, 7, lengths);
        lengthLens = 19;
        while (lengthLens > 4 && lengths.length[kLengthOrder[lengthLens - 1]] == 0)
            --lengthLens;
        bits = 5 + 5 + 4 + 3 * std::uint64_t(lengthLens);
        for (int s = 0; s < 19; ++s) {
            const int extra = s == 16 ? 2 : s == 17 ? 3 : s == 18 ? 7 : 0;
            bits += std::uint64_t(runCounts[s]) * (lengths.length[s] + extra);
        }
    }
    void Run(int symbol, int extra) {
        runs[count][0] = std::uint8_t(symbol);
        runs[count][1] = std::uint8_t(extra);
        ++count;
        ++runCounts[symbol];
    }
    void Write(BitWriter& out) const {
        out.Put(std::uint32_t(litLens - 257), 5);
        out.Put(std::uint32_t(dists - 1), 5);
        out.Put(std::uint32_t(lengthLens - 4), 4);
        for (int i = 0; i < lengthLens; ++i)
            out.Put(lengths.length[kLengthOrder[i]], 3);
        for (int i = 0; i < count; ++i) {
            const int s = runs[i][0];
            out.Put(lengths.bits[s], lengths.length[s]);
            if (s >= 16) out.Put(runs[i][1], s == 16 ? 2 : s == 17 ? 3 : 7);
        }
    }
};

template <int L>
void WriteSymbols(BitWriter& to, const Code<L>& ll, const Code<kDistCodes>& d,
                  const std::uint32_t* symbols, std::size_t count, const std::uint8_t* raw,
                  std::size_t rawBytes) {
    // A copy of its own, which the bytes written cannot alias: its word
    // stays in a register.
    BitWriter out = to;
    if (!symbols) {
        // Each literal's bits and length in one word; three literals (at
        // most 45 bits) between stores.
        std::uint32_t code[256];
        for (int v = 0; v < 256; ++v)
            code[v] = std::uint32_t(ll.bits[v]) | std::uint32_t(ll.length[v]) << 16;
        const auto add = [&](std::uint8_t v) { out.Add(code[v] & 0xFFFF, int(code[v] >> 16)); };
        std::size_t i = 0;
        for (; i + 3 <= rawBytes; i += 3) {
            add(raw[i]);
            add(raw[i + 1]);
            add(raw[i + 2]);
            out.Flush();
        }
        for (; i < rawBytes; ++i)
            add(raw[i]);
        out.Flush();
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t s = symbols[i];
            if (s < 256) {
                out.Add(ll.bits[s], ll.length[s]);
            } else {
                // At most 15 + 5 and 15 + 13 bits.
                const std::uint32_t len = (s >> 16) & 0xFF, dist = s & 0xFFFF;
                const int lc = kMatchCodes.length[len], dc = DistanceCode(dist);
                out.Add(std::uint32_t(ll.bits[257 + lc]) | (len + 3 - kLengthBase[lc])
                                                               << ll.length[257 + lc],
                        ll.length[257 + lc] + kLengthExtra[lc]);
                out.Add(std::uint32_t(d.bits[dc]) | (dist + 1 - kDistBase[dc]) << d.length[dc],
                        d.length[dc] + kDistExtra[dc]);
            }
            out.Flush();
        }
    }
    out.Put(ll.bits[256], ll.length[256]);
    to = out;
}

void WriteStored(BitWriter& out, const std::uint8_t* raw, std::size_t n, bool final) {
    do {
        const std::size_t piece = std::min<std::size_t>(n, 65535);
        n -= piece;
        out.Put(final && n == 0, 1);
        out.Put(0, 2);
        out.Align();
        const std::uint8_t head[4] = {std::uint8_t(piece), std::uint8_t(piece >> 8),
                                      std::uint8_t(~piece), std::uint8_t(~piece >> 8)};
        out.Copy(head, 4);
        out.Copy(raw, piece);
        raw += piece;
    } while (n > 0);
}

} // namespace

constinit const MatchCodes kMatchCodes = MakeMatchCodes();

void Counts::Clear() {
    std::memset(litLen, 0, sizeof litLen);
    std::memset(dist, 0, sizeof dist);
}

void WriteBlock(BitWriter& out, const Counts& counts, const std::uint32_t* symbols,
                std::size_t count, const std::uint8_t* raw, std::size_t rawBytes, bool final) {
    std::uint32_t litLen[kLitLenCodes];
    std::memcpy(litLen, counts.litLen, sizeof litLen);
    litLen[256] = 1;
    Code<288> own;
    Code<kDistCodes> ownDist;
    BuildCode(litLen, kLitLenCodes, 15, own);
    own.length[286] = own.length[287] = 0;
    BuildCode(counts.dist, kDistCodes, 15, ownDist);
    Header header;
    header.Make(own, ownDist);
    const std::uint64_t dynamic = 3 + header.bits + Cost(counts, own, ownDist);
    const std::uint64_t fixed = 3 + Cost(counts, kFixed.litLen, kFixed.dist);
    // Each stored piece: its 3 bits, at most 7 to the byte's end, 4 bytes of length.
    const std::uint64_t stored =
        (rawBytes / 65535 + 1) * (3 + 7 + 32) + 8 * std::uint64_t(rawBytes);
    if (stored < dynamic && stored < fixed) {
        WriteStored(out, raw, rawBytes, final);
    } else if (fixed <= dynamic) {
        out.Put(final, 1);
        out.Put(1, 2);
        WriteSymbols(out, kFixed.litLen, kFixed.dist, symbols, count, raw, rawBytes);
    } else {
        out.Put(final, 1);
        out.Put(2, 2);
        header.Write(out);
        WriteSymbols(out, own, ownDist, symbols, count, raw, rawBytes);
    }
}

void WriteSyncEnd(BitWriter& out) {
    out.Put(0, 3);
    out.Align();
    static constexpr std::uint8_t kEmpty[4] = {0x00, 0x00, 0xFF, 0xFF};
    out.Copy(kEmpty, 4);
}

} // namespace png
