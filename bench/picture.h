// The benchmark picture: a desktop-like screen of a title bar, flat window
// areas, a gradient and a window of small text, in the writer tests' capture.
#pragma once
#include "test_capture.h"

#include <memory>
#include <string>

using BenchCapture = TestCapture;

std::unique_ptr<BenchCapture> MakeBenchCapture(std::int32_t w, std::int32_t h, std::int32_t bits);

// The picture as a binary PPM, top row first, for the tools it is compared with.
bool WritePpm(const BenchCapture& c, const std::string& path);
