// Bits into bytes the way deflate stores them: each code's first bit in the
// lowest free bit of the current byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace png {

class BitWriter {
  public:
    explicit BitWriter(std::uint8_t* out) : start_(out), out_(out) {}

    // n (at most 32) low bits of v, which holds nothing above them.
    void Put(std::uint32_t v, int n) {
        acc_ |= std::uint64_t(v) << bits_;
        bits_ += n;
        if (bits_ >= 32) {
            // Bytes go low first whatever the machine's order.
            const std::uint32_t low = std::uint32_t(acc_);
            std::uint8_t b[4] = {std::uint8_t(low), std::uint8_t(low >> 8), std::uint8_t(low >> 16),
                                 std::uint8_t(low >> 24)};
            std::memcpy(out_, b, 4);
            out_ += 4;
            acc_ >>= 32;
            bits_ -= 32;
        }
    }
    // Pads with zero bits to the next byte boundary and writes what is held.
    void Align() {
        while (bits_ > 0) {
            *out_++ = std::uint8_t(acc_);
            acc_ >>= 8;
            bits_ = bits_ > 8 ? bits_ - 8 : 0;
        }
        acc_ = 0;
    }
    // Bytes as they are; only after Align.
    void Copy(const std::uint8_t* p, std::size_t n) {
        std::memcpy(out_, p, n);
        out_ += n;
    }
    std::size_t Bytes() const { return std::size_t(out_ - start_); }
    // Bits written or held so far.
    std::uint64_t Bits() const { return 8 * std::uint64_t(Bytes()) + std::uint64_t(bits_); }

  private:
    std::uint8_t* start_;
    std::uint8_t* out_;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

} // namespace png
