// The clipboard's picture in the forms it is offered in to other programs:
// files as they read them, each holding every pel exactly.
#pragma once
#include "host/clipboard.h"

#include <cstdint>
#include <vector>

namespace host {

// A BMP file: the picture's own lines under a Windows header (8 bits with
// its colour table, or 24 bits).
std::vector<std::uint8_t> EncodeBmp(const ClipboardPicture& picture);

// A binary PPM file (P6), top row first.
std::vector<std::uint8_t> EncodePpm(const ClipboardPicture& picture);

// A PNG file: RGB at 24 bits, indexed with the picture's colours below.
// Empty when it cannot be made.
std::vector<std::uint8_t> EncodePng(const ClipboardPicture& picture);

// For a process that makes no more forms and stays: the PNG encoder's
// threads, kept for a next picture, go.
void ReleaseEncoders();

} // namespace host
