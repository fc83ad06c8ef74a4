// How each row of a picture is filtered before it is deflated, and the kept
// buffers the filtering works in.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "png/byte_loops.h"

namespace png {

// A buffer that grows to the largest size asked for and is kept.
struct Bytes {
    std::unique_ptr<std::uint8_t[]> p;
    std::size_t size = 0;
    bool Ensure(std::size_t n) {
        if (p && size >= n) return true;
        p.reset(new (std::nothrow) std::uint8_t[n]);
        size = p ? n : 0;
        return bool(p);
    }
    std::uint8_t* get() const { return p.get(); }
};

// A row where at least half the bytes equal the one a pel to the left or the
// one above (a desktop's flat areas, text and gradients: mostly over 60 %) is
// screen-like. It goes unfiltered, where its runs and repeated glyphs are
// matches of its own bytes and pack smaller than any filter's differences,
// unless Sub or Up leaves under half as many different byte values (the steps
// of a gradient). Sub then, which leaves a gradient's steps the same in every
// row, so that the rows match each other; Up only where it leaves under half
// as many values again. Other rows (photos, noise: mostly under 30 %) get the
// one of the five filters whose bytes, read as signed, sum to the least. Each
// loop is simple enough for the compiler to do many bytes at a time.
class RowFilter {
  public:
    bool Allocate(std::size_t rowBytes, int bpp) {
        n_ = rowBytes;
        bpp_ = std::size_t(bpp);
        for (Bytes& c : candidates_)
            if (!c.Ensure(rowBytes)) return false;
        return true;
    }

    // Filters cur against prev (all zeros above the top row) into out, which
    // receives the filter byte and the row: RowBytes + 1 bytes. True when the
    // row was screen-like.
    bool Filter(const std::uint8_t* __restrict cur, const std::uint8_t* __restrict prev,
                std::uint8_t* out) {
        const std::size_t n = n_, bpp = std::min(bpp_, n_);
        // Bytes equal to the one a pel to the left (the first pel has none)
        // and to the one above.
        const std::size_t left = CountEqual(cur + bpp, cur, n - bpp),
                          above = CountEqual(cur, prev, n);
        if (2 * std::max(left, above) >= n) {
            int none = 0, bySub = 0, byUp = 0;
            Values(cur, prev, bpp, &none, &bySub, &byUp);
            // With two values or one, no filter leaves under half as many.
            if (none <= 2) bySub = byUp = none;
            const int best = 2 * std::min(bySub, byUp) < none ? (bySub < 2 * byUp ? 1 : 2) : 0;
            out[0] = std::uint8_t(best);
            std::uint8_t* __restrict to = out + 1;
            if (best == 0) {
                std::memcpy(to, cur, n);
            } else if (best == 1) {
                std::memcpy(to, cur, bpp);
                for (std::size_t i = bpp; i < n; ++i)
                    to[i] = std::uint8_t(cur[i] - cur[i - bpp]);
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    to[i] = std::uint8_t(cur[i] - prev[i]);
            }
            return true;
        }
        std::uint8_t* __restrict sub = candidates_[0].get();
        std::uint8_t* __restrict up = candidates_[1].get();
        std::uint8_t* __restrict avg = candidates_[2].get();
        std::uint8_t* __restrict paeth = candidates_[3].get();
        // The first pel has nothing to its left.
        for (std::size_t i = 0; i < bpp; ++i)
            sub[i] = cur[i];
        for (std::size_t i = bpp; i < n; ++i)
            sub[i] = std::uint8_t(cur[i] - cur[i - bpp]);
        for (std::size_t i = 0; i < n; ++i)
            up[i] = std::uint8_t(cur[i] - prev[i]);
        for (std::size_t i = 0; i < bpp; ++i) {
            avg[i] = std::uint8_t(cur[i] - (prev[i] >> 1));
            paeth[i] = up[i];
        }
        for (std::size_t i = bpp; i < n; ++i)
            avg[i] = std::uint8_t(cur[i] - ((cur[i - bpp] + prev[i]) >> 1));
        PaethFrom(cur, prev, bpp, bpp, n, paeth);
        const std::uint8_t* rows[5] = {cur, sub, up, avg, paeth};
        int best = 0;
        std::uint64_t least = ~std::uint64_t(0);
        for (int k = 0; k < 5; ++k) {
            const std::uint64_t sum = SumAbs(rows[k], n);
            if (sum < least) {
                least = sum;
                best = k;
            }
        }
        out[0] = std::uint8_t(best);
        std::memcpy(out + 1, rows[best], n);
        return false;
    }

  private:
    // How many different values the row's bytes take as they are, by Sub
    // and by Up, told by every seventh byte (which meets every channel in
    // turn). Marks in tables, not bits in words: no step waits on the last.
    void Values(const std::uint8_t* __restrict cur, const std::uint8_t* __restrict prev,
                std::size_t bpp, int* none, int* bySub, int* byUp) const {
        std::uint8_t seen[3][256] = {};
        for (std::size_t i = 0; i < n_; i += 7) {
            seen[0][cur[i]] = 1;
            seen[1][i < bpp ? cur[i] : std::uint8_t(cur[i] - cur[i - bpp])] = 1;
            seen[2][std::uint8_t(cur[i] - prev[i])] = 1;
        }
        int* counts[3] = {none, bySub, byUp};
        for (int k = 0; k < 3; ++k) {
            int c = 0;
            for (int v = 0; v < 256; ++v)
                c += seen[k][v];
            *counts[k] = c;
        }
    }

    std::size_t n_ = 0, bpp_ = 0;
    Bytes candidates_[4];
};

} // namespace png
