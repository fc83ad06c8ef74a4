// The PostScript and Encapsulated PostScript page: a colour image in three
// planes, a grey image, or small squares through a palette array; the image
// rows run-length packed and written as hex text.
#pragma once
#include "host/bitmap.h"
#include "writers/writer_edition.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>

inline constexpr std::int16_t kPsFormatPS = 295, kPsFormatEPS = 296;
inline constexpr std::int16_t kPsLandscape = 297, kPsPortrait = 298;
inline constexpr std::int16_t kPsColorBW = 299, kPsColorColor = 300, kPsColorBoth = 301;

// Writes the region x0, y0 (lower-left pel), w by h of the capture. True when
// the file is complete or the user stopped the save; false (and no file) when
// a buffer, the file or a write fails. The choices hold the edition's ids.
bool SavePS(const char* fileName, host::Hps hps, const host::BitmapInfo& bmi, double dPSScale,
            std::uint32_t bPSFit, std::int16_t iPSFormat, std::int16_t iPSRotate,
            std::int16_t iPSColor, std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
            host::Rect& rclRemaining, host::Rect& rclDone, const std::int32_t& lShare,
            const std::int32_t& lDone, host::Hps hpsWindow,
            const WriterEdition& edition = kMainWriters);
// The same from a capture whose block has the 12-byte header.
bool SavePS(const char* fileName, host::Hps hps, const host::BitmapInfo12& bmi, double dPSScale,
            std::uint32_t bPSFit, std::int16_t iPSFormat, std::int16_t iPSRotate,
            std::int16_t iPSColor, std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
            host::Rect& rclRemaining, host::Rect& rclDone, const std::int32_t& lShare,
            const std::int32_t& lDone, host::Hps hpsWindow,
            const WriterEdition& edition = kMainWriters);

// Packs n bytes (1 to 65535) into literal records (count 1 to 127, then the
// bytes) and repeat records (0x80 + count 1 to 127, then the byte); returns
// the packed length, at most n + ceil(n / 127). out has room for
// PackedLimit(n) bytes; those past the packed length may be written too.
std::int32_t PackRunLength(const std::uint8_t* in, std::int32_t n, std::uint8_t* out);
inline constexpr std::int32_t PackedLimit(std::int32_t n) {
    return n + (n + 126) / 127;
}

// Writes bytes as lines of up to 200 upper-case hex digits through hexLine
// (202 characters); false as soon as a line is not written.
bool WriteHexData(std::FILE* file, const std::uint8_t* bytes, std::int32_t count, char* hexLine);
inline constexpr int kHexLineChars = 202;

// The same lines, each ending in a newline, put in memory at out (room for
// HexTextLimit(count) characters, no terminating zero); returns their end.
char* PutHexLines(const std::uint8_t* bytes, std::int32_t count, char* out);
inline constexpr std::size_t HexTextLimit(std::int32_t count) {
    return 2 * std::size_t(count) + (std::size_t(count) + 99) / 100;
}

// The PostScript procedures that undo the packing while the page prints.
void WriteDecodeProlog(std::FILE* file);
