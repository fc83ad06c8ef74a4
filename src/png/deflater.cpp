#include "png/deflater.h"

#include "png/byte_loops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace png {

namespace {

// Codes alone: a block a 32 KiB, so that its codes follow the bytes.
constexpr std::size_t kCodeBlock = 32 * 1024;
// Matches: a block a this many symbols.
constexpr std::size_t kBlockSymbols = 32 * 1024;
constexpr int kHashBits = 15;
constexpr std::size_t kWindow = 32 * 1024;
constexpr std::size_t kMinMatch = 3, kMaxMatch = 258;
// Bytes a position's hash reads: the last few of a strip go as literals.
constexpr std::size_t kHashed = 4;
// Candidates along the chain, beyond the row above and the last distance.
constexpr int kChain = 16;
// A match this long is taken without looking further.
constexpr std::size_t kNice = 128;
// A match shorter than this is given up for a longer one a byte on.
constexpr std::size_t kLazy = 32;
// The positions inside a match this long or shorter enter the table, so
// that the next rows find them. Of longer ones (flat runs, rows like the
// one above) only the last few do: a later match that runs on past where
// this one ended starts there, and the others would only cost time.
constexpr std::size_t kInsertMost = 32, kInsertLast = 8;

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
std::uint32_t Hash(const std::uint8_t* p) {
    return ((Load32(p) & 0xFFFFFF) * 0x9E3779B1u) >> (32 - kHashBits);
}

// How many bytes from a and b agree, up to limit.
std::size_t Agree(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    for (; n + 8 <= limit; n += 8)
        if (const std::uint64_t x = Load64(a + n) ^ Load64(b + n))
            return n + std::size_t(__builtin_ctzll(x) >> 3);
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

struct Found {
    std::size_t length = 0, distance = 0;
};

// The match state of one strip: positions count from its first byte.
class Matcher {
  public:
    Matcher(const std::uint8_t* base, std::size_t total, std::int32_t* head, std::int32_t* chain,
            std::size_t stride)
        : base_(base), total_(total), head_(head), chain_(chain), stride_(stride) {}

    void Insert(std::size_t p) {
        const std::uint32_t h = Hash(base_ + p);
        chain_[p & (kWindow - 1)] = head_[h];
        head_[h] = std::int32_t(p);
    }

    // The longest match at p (entered in the table), or none shorter than kMinMatch.
    Found At(std::size_t p) {
        const std::uint32_t h = Hash(base_ + p);
        std::int32_t candidate = head_[h];
        chain_[p & (kWindow - 1)] = candidate;
        head_[h] = std::int32_t(p);
        const std::size_t limit = std::min(kMaxMatch, total_ - p);
        Found best;
        best.length = kMinMatch - 1;
        const std::uint8_t* here = base_ + p;
        auto consider = [&](std::size_t distance) {
            const std::uint8_t* there = here - distance;
            if (there[best.length] != here[best.length] ||
                ((Load32(there) ^ Load32(here)) & 0xFFFFFF))
                return;
            const std::size_t n = Agree(there, here, limit);
            if (n > best.length) {
                best.length = n;
                best.distance = distance;
            }
        };
        for (int k = 0; k < kChain && candidate >= 0 && best.length < std::min(limit, kNice); ++k) {
            const std::size_t distance = p - std::size_t(candidate);
            if (distance >= kWindow) break;
            consider(distance);
            const std::int32_t next = chain_[std::size_t(candidate) & (kWindow - 1)];
            if (next >= candidate) break; // a slot the window has moved past
            candidate = next;
        }
        // The row above and the last distance when the chain found nothing
        // as long: nearer ones of a length take fewer bits.
        if (stride_ <= p && stride_ < kWindow && best.length < limit) consider(stride_);
        if (last_ && last_ != stride_ && last_ <= p && best.length < limit) consider(last_);
        if (best.length < kMinMatch) best.length = 0;
        return best;
    }
    void Took(std::size_t distance) { last_ = distance; }

  private:
    const std::uint8_t* base_;
    std::size_t total_;
    std::int32_t* head_;
    std::int32_t* chain_;
    std::size_t stride_, last_ = 0;
};

} // namespace

std::size_t Deflater::Bound(std::size_t n) {
    // No block is larger than its bytes stored: 5 bytes a piece of up to
    // 65535 and one for the bits before it. Every block but the last holds
    // 32 KiB of bytes or symbols less one; then the ending and the writer's slack.
    const std::size_t blocks = n / (std::min(kCodeBlock, kBlockSymbols) - 1) + 1;
    return n + 6 * (n / 65535 + blocks) + 6 + kBitSlack;
}

bool Deflater::Ready() {
    if (head_) return true;
    head_.reset(new (std::nothrow) std::int32_t[std::size_t(1) << kHashBits]);
    chain_.reset(new (std::nothrow) std::int32_t[kWindow]);
    symbols_.reset(new (std::nothrow) std::uint32_t[kBlockSymbols]);
    if (head_ && chain_ && symbols_) return true;
    head_.reset();
    return false;
}

std::size_t Deflater::Codes(const std::uint8_t* in, std::size_t n, bool last, std::uint8_t* out) {
    BitWriter bits(out);
    Counts counts;
    std::size_t at = 0;
    do {
        const std::size_t piece = std::min(n - at, kCodeBlock);
        counts.Clear();
        const std::uint8_t* p = in + at;
        CountBytes(p, piece, 1, counts.litLen);
        at += piece;
        WriteBlock(bits, counts, nullptr, 0, p, piece, last && at == n);
    } while (at < n);
    if (!last) WriteSyncEnd(bits);
    bits.Align();
    return bits.Bytes();
}

std::size_t Deflater::Matches(const std::uint8_t* in, std::size_t n, std::size_t stride, bool last,
                              std::uint8_t* out) {
    if (!Ready()) return 0;
    const std::uint8_t* base = in;
    const std::size_t total = n;
    std::fill_n(head_.get(), std::size_t(1) << kHashBits, -1);
    Matcher m(base, total, head_.get(), chain_.get(), stride);

    BitWriter bits(out);
    Counts counts;
    counts.Clear();
    std::uint32_t* symbols = symbols_.get();
    std::size_t count = 0, blockStart = 0, p = 0;
    auto literal = [&](std::size_t at) {
        symbols[count++] = base[at];
        ++counts.litLen[base[at]];
    };
    auto flush = [&](bool final) {
        WriteBlock(bits, counts, symbols, count, base + blockStart, p - blockStart, final);
        counts.Clear();
        count = 0;
        blockStart = p;
    };
    // Room for a literal and a match before a block is full.
    while (p < total) {
        if (count + 2 > kBlockSymbols) flush(false);
        if (p + kHashed > total) {
            literal(p++);
            continue;
        }
        Found f = m.At(p);
        if (!f.length) {
            literal(p++);
            continue;
        }
        std::size_t entered = p + 1; // the first position not yet in the table
        while (f.length < kLazy && p + 1 + kHashed <= total) {
            const Found next = m.At(p + 1);
            entered = p + 2;
            if (next.length <= f.length) break;
            literal(p++);
            f = next;
            if (count + 2 > kBlockSymbols) flush(false);
        }
        const std::uint32_t symbol =
            MatchSymbol(std::uint32_t(f.length), std::uint32_t(f.distance));
        symbols[count++] = symbol;
        counts.Add(symbol);
        m.Took(f.distance);
        const std::size_t end = p + f.length;
        const std::size_t from =
            f.length <= kInsertMost ? entered : std::max(entered, end - kInsertLast);
        for (std::size_t q = from; q < end && q + kHashed <= total; ++q)
            m.Insert(q);
        p = end;
    }
    flush(last);
    if (!last) WriteSyncEnd(bits);
    bits.Align();
    return bits.Bytes();
}

} // namespace png
