// The page segment: a bi-level picture at 240 dots per inch for page
// printers, scaled, ordered-dithered and optionally inverted.
#pragma once
#include "host/bitmap.h"
#include "writers/writer_edition.h"
#include <cstdint>
#include <cstdio>

// Writes the region x0, y0 (lower-left pel), w by h of the capture, scaled by
// scale (0.1 to 10), dithered with the matrix of ditherSize and ditherMatrix.
// True when the file is complete or the user stopped the save; false (and no
// file) when a buffer, the file or a write fails, or the picture does not fit
// the format's 16-bit row width and row count.
bool SavePSEG(const char* fileName, host::Hps hps, const host::BitmapInfo& bmi, std::int32_t x0,
              std::int32_t y0, std::int32_t w, std::int32_t h, double scale,
              std::int16_t ditherSize, std::int16_t ditherMatrix, std::uint32_t bPsegInvert,
              host::Rect& rclRemaining, host::Rect& rclDone, const std::int32_t& lShare,
              const std::int32_t& lDone, host::Hps hpsWindow,
              const WriterEdition& edition = kMainWriters);
// The same from a capture whose block has the 12-byte header.
bool SavePSEG(const char* fileName, host::Hps hps, const host::BitmapInfo12& bmi, std::int32_t x0,
              std::int32_t y0, std::int32_t w, std::int32_t h, double scale,
              std::int16_t ditherSize, std::int16_t ditherMatrix, std::uint32_t bPsegInvert,
              host::Rect& rclRemaining, host::Rect& rclDone, const std::int32_t& lShare,
              const std::int32_t& lDone, host::Hps hpsWindow,
              const WriterEdition& edition = kMainWriters);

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
