// Records of the page-segment file: a start byte, a 16-bit length counted
// from the byte after it, a 3-byte identifier, flags, a sequence number, data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr std::size_t kRecordIntro = 9;
inline constexpr std::uint8_t kIdNop[3] = {0xD3, 0xEE, 0xEE};
inline constexpr std::uint8_t kIdBeginSegment[3] = {0xD3, 0xA8, 0x5F};
inline constexpr std::uint8_t kIdBeginImage[3] = {0xD3, 0xA8, 0x7B};
inline constexpr std::uint8_t kIdImageOutput[3] = {0xD3, 0xA7, 0x7B};
inline constexpr std::uint8_t kIdImageInput[3] = {0xD3, 0xA6, 0x7B};
inline constexpr std::uint8_t kIdRaster[3] = {0xD3, 0xEE, 0x7B};
inline constexpr std::uint8_t kIdEndImage[3] = {0xD3, 0xA9, 0x7B};
inline constexpr std::uint8_t kIdEndSegment[3] = {0xD3, 0xA9, 0x5F};

// Fills the 9-byte introducer of a record with dataLength bytes of data.
void PutRecordIntro(std::uint8_t* intro, const std::uint8_t id[3], std::size_t dataLength);

// Writes a whole record; true when all of its bytes were written.
bool WriteRecord(std::FILE* file, const std::uint8_t id[3], const std::uint8_t* data,
                 std::size_t length);

// The segment name: the base name of the file up to its first period, at most
// 8 characters, in EBCDIC, padded with EBCDIC blanks.
void SegmentName(const char* fileName, std::uint8_t name[8]);
