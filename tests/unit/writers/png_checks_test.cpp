// The PNG encoder's own Adler-32 and CRC-32 against zlib's, on both the fast
// and the plain way, at the lengths where either way changes step.
#include "png/checks.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// Vector steps of 16, 32 and 64 bytes, the 5552 bytes the plain Adler sums
// may grow before reducing, the fast way's runs of 32 KiB, many of each.
constexpr std::size_t kLengths[] = {0,    1,    15,   16,    31,    32,    33,    63,
                                    64,   65,   127,  128,   129,   143,   144,   5551,
                                    5552, 5553, 5600, 32767, 32768, 32769, 65600, 100000};
constexpr std::size_t kMostOffset = 7;

struct Data {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// Noise, and all 0xFF: the largest sums, where an unreduced sum overflows first.
std::vector<Data> Buffers() {
    const std::size_t n = kLengths[std::size(kLengths) - 1] + kMostOffset;
    std::vector<Data> out{{"noise", std::vector<std::uint8_t>(n)},
                          {"0xFF", std::vector<std::uint8_t>(n, 0xFF)}};
    std::uint32_t r = 12345;
    for (std::uint8_t& v : out[0].bytes) {
        r = r * 1664525u + 1013904223u;
        v = std::uint8_t(r >> 24);
    }
    return out;
}

std::uint32_t ZAdler(std::uint32_t start, const std::uint8_t* p, std::size_t n) {
    return std::uint32_t(adler32(start, p, uInt(n)));
}
std::uint32_t ZCrc(std::uint32_t start, const std::uint8_t* p, std::size_t n) {
    return std::uint32_t(crc32(start, p, uInt(n)));
}

TEST(PngChecks, BothWaysGiveZlibsChecksAtEveryLengthAndStart) {
    RecordProperty("avx2_adler", png::detail::WideAdler() ? "yes" : "no");
    RecordProperty("folded_crc", png::detail::FoldedCrc() ? "yes" : "no");
    for (const Data& d : Buffers()) {
        // A check carried on from other bytes: neither half at its start value.
        const std::uint32_t adlerBefore = ZAdler(1, d.bytes.data() + 3, 1000);
        const std::uint32_t crcBefore = ZCrc(0, d.bytes.data() + 3, 1000);
        for (std::size_t n : kLengths)
            for (std::size_t at = 0; at <= kMostOffset; ++at) {
                SCOPED_TRACE(testing::Message() << d.name << ", " << n << " bytes at +" << at);
                const std::uint8_t* p = d.bytes.data() + at;
                // Both halves at their largest, 65520, the sums are nearest overflow.
                for (std::uint32_t start : {1u, adlerBefore, 0xFFF0FFF0u}) {
                    const std::uint32_t want = ZAdler(start, p, n);
                    EXPECT_EQ(png::Adler32(start, p, n), want);
                    EXPECT_EQ(png::detail::AdlerScalar(start, p, n), want);
                }
                for (std::uint32_t start : {0u, crcBefore}) {
                    const std::uint32_t want = ZCrc(start, p, n);
                    EXPECT_EQ(png::Crc32(start, p, n), want);
                    EXPECT_EQ(png::detail::CrcTable(start, p, n), want);
                }
            }
    }
}

TEST(PngChecks, ChecksInPiecesEqualTheWholesChecks) {
    for (const Data& d : Buffers()) {
        const std::uint8_t* p = d.bytes.data() + 1;
        const std::size_t n = 100000;
        const std::uint32_t adler = ZAdler(1, p, n), crc = ZCrc(0, p, n);
        for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(100), std::size_t(5553),
                                std::size_t(40001), n}) {
            SCOPED_TRACE(testing::Message() << d.name << ", cut at " << cut);
            EXPECT_EQ(png::Adler32(png::Adler32(1, p, cut), p + cut, n - cut), adler);
            EXPECT_EQ(
                png::detail::AdlerScalar(png::detail::AdlerScalar(1, p, cut), p + cut, n - cut),
                adler);
            EXPECT_EQ(png::Crc32(png::Crc32(0, p, cut), p + cut, n - cut), crc);
            EXPECT_EQ(png::detail::CrcTable(png::detail::CrcTable(0, p, cut), p + cut, n - cut),
                      crc);
        }
    }
}

TEST(PngChecks, NoBytesLeaveTheCheckAsItIs) {
    // Also with no bytes to point at (an empty chunk), where zlib's starts anew.
    const std::uint8_t byte = 0x5A;
    for (const std::uint8_t* p : {&byte, static_cast<const std::uint8_t*>(nullptr)}) {
        EXPECT_EQ(png::Adler32(0x0BCD0123u, p, 0), 0x0BCD0123u);
        EXPECT_EQ(png::Crc32(0x12345678u, p, 0), 0x12345678u);
    }
    EXPECT_EQ(png::Adler32(0x0BCD0123u, &byte, 0), ZAdler(0x0BCD0123u, &byte, 0));
    EXPECT_EQ(png::Crc32(0x12345678u, &byte, 0), ZCrc(0x12345678u, &byte, 0));
    // The check values every description of the two gives for "123456789".
    const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(png::Crc32(0, digits, 9), 0xCBF43926u);
    EXPECT_EQ(png::Adler32(1, digits, 9), 0x091E01DEu);
}

} // namespace
