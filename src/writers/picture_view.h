// What a writer knows of the capture: its presentation space and its
// bitmap-information block, in either layout.
#pragma once
#include "host/bitmap.h"
#include <cstdint>

struct CaptureView {
    host::Hps hps = host::kNoPs;
    const host::BitmapInfo* info = nullptr;     // the 64-byte header layout, or
    const host::BitmapInfo12* info12 = nullptr; // the 12-byte one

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

inline std::uint8_t RedOf(host::Rgb c) {
    return (c >> 16) & 0xFF;
}
inline std::uint8_t GreenOf(host::Rgb c) {
    return (c >> 8) & 0xFF;
}
inline std::uint8_t BlueOf(host::Rgb c) {
    return c & 0xFF;
}
