// The BMP file: uncompressed, 12-byte header, at the capture's own depth.
#pragma once
#include "host/bitmap.h"
#include <cstdint>

// Writes the region x0, y0 (lower-left pel), w by h of the capture. True when
// the file is complete or the user stopped the save; false (and no file) when
// a buffer, the file or a write fails, or the region does not fit the format.
bool SaveBMP(const char* fileName, host::Hps hps, const host::BitmapInfo& bmi, std::int32_t x0,
             std::int32_t y0, std::int32_t w, std::int32_t h, host::Rect& rclRemaining,
             host::Rect& rclDone, const std::int32_t& lShare, const std::int32_t& lDone,
             host::Hps hpsWindow);
// The same from a capture whose block has the 12-byte header.
bool SaveBMP(const char* fileName, host::Hps hps, const host::BitmapInfo12& bmi, std::int32_t x0,
             std::int32_t y0, std::int32_t w, std::int32_t h, host::Rect& rclRemaining,
             host::Rect& rclDone, const std::int32_t& lShare, const std::int32_t& lDone,
             host::Hps hpsWindow);
