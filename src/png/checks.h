// The two checks a PNG file holds: the zlib stream's Adler-32 and each
// chunk's CRC-32, the same values zlib's adler32() and crc32() give, made
// with the processor's vector instructions where it has them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace png {

// The Adler-32 of what `adler` was the check of, followed by p[0..n). 1 starts
// one. No bytes leave the check as it is, p null or not (where zlib's gives
// its start value for a null p).
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* p, std::size_t n);

// The CRC-32 (reflected 0xEDB88320, inverted in and out) of what `crc` was
// the check of, followed by p[0..n). 0 starts one; no bytes leave it as it is.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* p, std::size_t n);

namespace detail {
// The plain ways, which the two above take where the processor lacks the
// instructions of the fast ones: for tests that both ways agree.
std::uint32_t AdlerScalar(std::uint32_t adler, const std::uint8_t* p, std::size_t n);
std::uint32_t CrcTable(std::uint32_t crc, const std::uint8_t* p, std::size_t n);
// Whether the fast ways are taken on this processor.
bool WideAdler();
bool FoldedCrc();
} // namespace detail

} // namespace png
