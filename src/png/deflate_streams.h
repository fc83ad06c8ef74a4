// One thread's zlib streams for the photo-like and noise-like strips of a
// picture, set up once and kept: matches at the asked level, and the short
// ones of noise-like strips.
#pragma once
#include <zlib.h>

namespace png {

// The short matches of noise-like strips: level 1 with a short chain, where
// noise makes every chain long, and matches of up to 16 bytes entered in the
// hash table, as the repeats of noise are short.
constexpr int kNearLevel = 1, kNearGood = 4, kNearLazy = 16, kNearNice = 16, kNearChain = 16;

// One thread's deflate streams, each set up when a strip first needs it.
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
    enum Kind { Matches, Near, kKinds };
    // The stream of that kind at that level (Near has its own), reset for
    // a new strip; null when it cannot be had.
    z_stream* Get(Kind k, int level) {
        if (k == Near) level = kNearLevel;
        if (ready_[k] && level_[k] != level) {
            deflateEnd(&z_[k]);
            ready_[k] = false;
        }
        if (!ready_[k]) {
            // Matches pack as small with half zlib's hash table, which the
            // threads keep.
            z_[k] = z_stream{};
            if (deflateInit2(&z_[k], level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                return nullptr;
            ready_[k] = true;
            level_[k] = level;
        } else if (deflateReset(&z_[k]) != Z_OK) {
            return nullptr;
        }
        // A reset brings back the level's own figures.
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
