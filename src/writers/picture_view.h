// What a writer reads: the capture's presentation space, its bitmap-information
// block in either layout, and the region of it to write.
#pragma once
#include "host/bitmap.h"
#include <cstdint>

// Lower-left pel and size, in the capture's coordinates (row 0 at the bottom).
struct PictureRegion {
    std::int32_t x0 = 0, y0 = 0, w = 0, h = 0;
};

struct PictureView {
    host::Hps hps = host::kNoPs;
    const host::BitmapInfo* info = nullptr;     // the 64-byte header layout, or
    const host::BitmapInfo12* info12 = nullptr; // the 12-byte one
    PictureRegion region;

    std::int32_t Width() const {
        return info ? std::int32_t(info->header.width) : info12->header.width;
    }
    std::int32_t Height() const {
        return info ? std::int32_t(info->header.height) : info12->header.height;
    }
    std::int32_t BitCount() const { return info ? info->header.bitCount : info12->header.bitCount; }
    std::int32_t Planes() const { return info ? info->header.planes : info12->header.planes; }
    // Colour-table entry i as 0x00RRGGBB.
    host::Rgb Colour(std::int32_t i) const {
        return info ? host::ToRgb(info->colours[i]) : host::ToRgb(info12->colours[i]);
    }
    // Number of colour-table entries that carry the capture's colours.
    std::int32_t PaletteSize() const { return BitCount() <= 8 ? 1 << BitCount() : 0; }
};

// The view of a capture, whichever block layout it keeps.
inline PictureView ViewOf(host::Hps hps, const host::BitmapInfo& info, PictureRegion region) {
    return PictureView{hps, &info, nullptr, region};
}
inline PictureView ViewOf(host::Hps hps, const host::BitmapInfo12& info, PictureRegion region) {
    return PictureView{hps, nullptr, &info, region};
}

inline std::uint8_t RedOf(host::Rgb c) {
    return (c >> 16) & 0xFF;
}
inline std::uint8_t GreenOf(host::Rgb c) {
    return (c >> 8) & 0xFF;
}
inline std::uint8_t BlueOf(host::Rgb c) {
    return c & 0xFF;
}
