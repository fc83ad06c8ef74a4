// Bits into bytes the way deflate stores them: each code's first bit in the
// lowest free bit of the current byte. Codes gather in a 64-bit word whose
// whole bytes go out in one 8-byte store, without a branch: the buffer
// needs kBitSlack bytes past the last one written.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace png {

constexpr std::size_t kBitSlack = 8;

class BitWriter {
  public:
    explicit BitWriter(std::uint8_t* out) : start_(out), out_(out) {}

    // n low bits of v, which holds nothing above them; at most 56 bits
    // between two Flush calls.
    void Add(std::uint64_t v, int n) {
        acc_ |= v << bits_;
        bits_ += n;
    }
    // The whole bytes gathered out; fewer than 8 bits stay.
    void Flush() {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out_, &acc_, 8);
        } else {
            for (int i = 0; i < 8; ++i) // bytes low first
                out_[i] = std::uint8_t(acc_ >> (8 * i));
        }
        out_ += bits_ >> 3;
        acc_ >>= bits_ & ~7;
        bits_ &= 7;
    }
    // n (at most 32) bits at once.
    void Put(std::uint32_t v, int n) {
        Add(v, n);
        Flush();
    }
    // Pads with zero bits to the next byte boundary.
    void Align() {
        Flush();
        if (bits_) ++out_; // the last store held it
        acc_ = 0;
        bits_ = 0;
    }
    // Bytes as they are; only after Align.
    void Copy(const std::uint8_t* p, std::size_t n) {
        std::memcpy(out_, p, n);
        out_ += n;
    }
    std::size_t Bytes() const { return std::size_t(out_ - start_); }

  private:
    std::uint8_t* start_;
    std::uint8_t* out_;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

} // namespace png
