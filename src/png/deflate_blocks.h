// Deflate's blocks: the symbols of one block counted, given the codes that
// pack them best, and written as the smallest of a block with its own codes,
// one with the fixed codes and a stored one.
#pragma once
#include "png/bit_writer.h"

#include <cstddef>
#include <cstdint>

namespace png {

// A symbol as a block holds it: a literal byte below 256, else a match:
// the top bit, its length less 3 in bits 16-23 and its distance less 1 in
// bits 0-15.
constexpr std::uint32_t kMatch = 0x80000000u;
inline std::uint32_t MatchSymbol(std::uint32_t length, std::uint32_t distance) {
    return kMatch | (length - 3) << 16 | (distance - 1);
}

constexpr int kLitLenCodes = 286, kDistCodes = 30;

// Which length code (0-28, counted from 257) and distance code (0-29) a
// match's length less 3 and distance less 1 take.
struct MatchCodes {
    std::uint8_t length[256];
    std::uint8_t distance[512]; // below 256 as they are, else 256 + (distance less 1) / 128
};
extern const MatchCodes kMatchCodes;
inline int DistanceCode(std::uint32_t distanceLess1) {
    return kMatchCodes.distance[distanceLess1 < 256 ? distanceLess1 : 256 + (distanceLess1 >> 7)];
}

struct Counts {
    std::uint32_t litLen[kLitLenCodes];
    std::uint32_t dist[kDistCodes];
    void Clear();
    void Add(std::uint32_t symbol) {
        if (symbol < 256) {
            ++litLen[symbol];
            return;
        }
        ++litLen[257 + kMatchCodes.length[(symbol >> 16) & 0xFF]];
        ++dist[DistanceCode(symbol & 0xFFFF)];
    }
};

// Writes one block: `symbols` (count of them), or, with none, the bytes of
// `raw` as literals. raw holds the block's bytes either way, for a stored
// block. counts are the symbols' own, the end of block not among them.
void WriteBlock(BitWriter& out, const Counts& counts, const std::uint32_t* symbols,
                std::size_t count, const std::uint8_t* raw, std::size_t rawBytes, bool final);

// An empty stored block, which ends the bits on a byte boundary: what lets
// separately packed pieces be joined into one stream.
void WriteSyncEnd(BitWriter& out);

} // namespace png
