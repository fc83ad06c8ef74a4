// One thread's zlib streams for the strips of a picture, set up once and
// kept: codes alone, matches at the asked level, the fast matches of
// screen-like strips and the short ones of noise-like strips.
#pragma once
#include <zlib.h>

namespace png {

// The short matches of noise-like strips: level 1 with a short chain, where
// noise makes every chain long, and matches of up to 16 bytes entered in the
// hash table, as the repeats of noise are short.
constexpr int kNearGood = 4, kNearLazy = 16, kNearNice = 16, kNearChain = 16;
// The fast way of looking for matches, for strips of screen-like rows: zlib's
// level 1 (no lazy matching) with longer chains and matches. Flat runs and
// repeated glyphs are found at once, so it packs them within a few per cent
// of level 6 in less than half the time.
constexpr int kScreenLevel = 1, kScreenGood = 8, kScreenLazy = 32, kScreenNice = 258,
              kScreenChain = 64;

// One thread's deflate streams, each set up when a strip first needs it:
// codes alone, matches at the asked level, and the fast matches of
// screen-like strips.
class Streams {
  public:
    Streams() = default;
    ~Streams() {
        for (int k = 0; k < kKinds; ++k)
            if (ready_[k]) deflateEnd(&z_[k]);
    }
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;
    // Near: the short matches of noise-like strips.
    enum Kind { Codes, Matches, Screen, Near, kKinds };
    // The stream of that kind at that level (the screen's has its own),
    // reset for a new strip; null when it cannot be had.
    z_stream* Get(Kind k, int level) {
        if (k == Screen || k == Near) level = kScreenLevel;
        if (ready_[k] && level_[k] != level) {
            deflateEnd(&z_[k]);
            ready_[k] = false;
        }
        if (!ready_[k]) {
            // Codes alone gain from zlib's larger blocks; matches pack as small
            // with half its hash table, which the threads keep.
            const int strategy = k == Codes ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
            const int memory = k == Codes ? 9 : 8;
            z_[k] = z_stream{};
            if (deflateInit2(&z_[k], level, Z_DEFLATED, -15, memory, strategy) != Z_OK)
                return nullptr;
            ready_[k] = true;
            level_[k] = level;
        } else if (deflateReset(&z_[k]) != Z_OK) {
            return nullptr;
        }
        // A reset brings back the level's own figures.
        if (k == Screen &&
            deflateTune(&z_[k], kScreenGood, kScreenLazy, kScreenNice, kScreenChain) != Z_OK)
            return nullptr;
        if (k == Near && deflateTune(&z_[k], kNearGood, kNearLazy, kNearNice, kNearChain) != Z_OK)
            return nullptr;
        return &z_[k];
    }

  private:
    z_stream z_[kKinds] = {};
    bool ready_[kKinds] = {};
    int level_[kKinds] = {};
};

} // namespace png
