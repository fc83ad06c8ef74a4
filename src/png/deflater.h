// Raw deflate of a strip of filtered rows, in the two ways PNG strips pack
// fastest: codes alone (noise, where matches only cost codes) and the fast
// matches of screen-like rows, found along a short chain and, where that
// finds nothing as long, at the row above and the last distance. Each strip ends on a byte
// boundary (or ends the stream), so strips packed apart can be joined.
#pragma once
#include "png/deflate_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace png {

class Deflater {
  public:
    // The room out must have for n bytes, in either way.
    static std::size_t Bound(std::size_t n);

    // n bytes with codes alone into out; the bytes written.
    std::size_t Codes(const std::uint8_t* in, std::size_t n, bool last, std::uint8_t* out);

    // n bytes with matches into out; the bytes written, 0 when its tables
    // could not be had. stride: the distance to the byte above.
    std::size_t Matches(const std::uint8_t* in, std::size_t n, std::size_t stride, bool last,
                        std::uint8_t* out);

  private:
    bool Ready();

    std::unique_ptr<std::int32_t[]> head_, chain_;
    std::unique_ptr<std::uint32_t[]> symbols_;
};

} // namespace png
