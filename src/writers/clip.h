// The clipboard output: the region as a bitmap of the capture's depth, handed
// to the clipboard, which owns it from then on.
#pragma once
#include "host/bitmap.h"
#include "host/window.h"
#include <cstdint>

// Cuts the region x0, y0 (lower-left pel), w by h out of the capture in hps
// and puts it on the clipboard. True when the clipboard took it; false when
// no memory, no bitmap could be made, or the clipboard could not be opened
// (its contents then stay as they were). Progress in fifths; a stop asked
// for meanwhile does not end it early.
bool SaveClip(host::Hab hab, host::Hps hps, const host::BitmapInfo& bmi, std::int32_t x0,
              std::int32_t y0, std::int32_t w, std::int32_t h, host::Rect& rclRemaining,
              host::Rect& rclDone, const std::int32_t& lShare, const std::int32_t& lDone,
              host::Hps hpsWindow);
// The same from a capture whose block has the 12-byte header.
bool SaveClip(host::Hab hab, host::Hps hps, const host::BitmapInfo12& bmi, std::int32_t x0,
              std::int32_t y0, std::int32_t w, std::int32_t h, host::Rect& rclRemaining,
              host::Rect& rclDone, const std::int32_t& lShare, const std::int32_t& lDone,
              host::Hps hpsWindow);
