// The benchmark picture: a desktop-like screen of title bars, flat window
// areas, gradients and lines of small text, held in a memory bitmap.
#pragma once
#include "host/bitmap.h"

#include <cstdint>
#include <string>

struct BenchCapture {
    host::Hdc dc = 0;
    host::Hps ps = host::kNoPs;
    host::Hbm bm = 0;
    host::BitmapInfo bmi{};
    std::int32_t width = 0, height = 0, bits = 0;

    BenchCapture(std::int32_t w, std::int32_t h, std::int32_t b);
    ~BenchCapture();
    BenchCapture(const BenchCapture&) = delete;
    BenchCapture& operator=(const BenchCapture&) = delete;

    // The picture as a binary PPM, top row first, for the tools it is compared with.
    bool WritePpm(const std::string& path) const;
};
