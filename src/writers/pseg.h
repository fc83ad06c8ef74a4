// The page segment: a bi-level picture at 240 dots per inch for page
// printers, scaled, ordered-dithered and optionally inverted.
#pragma once
#include "writers/choices.h"
#include "writers/picture_view.h"
#include "writers/writer.h"
#include "writers/writer_edition.h"
#include <cstdint>
#include <cstdio>

struct PsegOptions {
    double scale = 2.0; // dots per pel, 0.1 to 10
    DitherSize size = DitherSize::Four;
    DitherPattern pattern = DitherPattern::Diagonal;
    bool invert = false;
    const WriterEdition* edition = &kMainWriters;
};

// Writes the view's region, scaled and dithered; a step after every dot row.
// Fails (and leaves no file) when a buffer, the file or a write fails, or the
// picture does not fit the format's 16-bit row width and row count.
WriteResult SavePSEG(const PictureView& picture, const FileTarget& file, const PsegOptions& options,
                     WriteProgress& progress);

// M dots out for every D pels in, for a scale of 0.1 to 10.
struct PsegRatio {
    std::int32_t M, D;
};
PsegRatio ScaleRatio(double scale);

// Output length for an input length n at M dots per D pels, rounded up.
std::int32_t ScaleLength(std::int32_t n, std::int32_t M, std::int32_t D);

// One no-operation record carrying text (at most 246 characters) in EBCDIC.
// True when all of its bytes were written.
bool WriteNopRecord(const char* text, std::FILE* file);
