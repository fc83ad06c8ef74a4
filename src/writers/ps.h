// The PostScript and Encapsulated PostScript page: a colour image in three
// planes, a grey image, or small squares through a palette array; the image
// rows run-length packed and written as hex text.
#pragma once
#include "writers/choices.h"
#include "writers/picture_view.h"
#include "writers/writer.h"
#include "writers/writer_edition.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct PsOptions {
    double scale = 0.7; // points per pel when not fitted
    bool fit = false;   // fitted to the page and centred
    PsFormat format = PsFormat::Ps;
    PsRotation rotation = PsRotation::Portrait;
    PsColour colour = PsColour::Colour;
    const WriterEdition* edition = &kMainWriters;
};

// Writes the view's region as one page; a step after every row. Fails (and
// leaves no file) when a buffer, the file or a write fails.
WriteResult SavePS(const PictureView& picture, const FileTarget& file, const PsOptions& options,
                   WriteProgress& progress);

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
