// The clipboard output over random captures and regions: the clipboard is
// handed a picture of the region's size at the capture's depth whose every
// pel shows its pel of the capture (black outside it).
#include "check.h"
#include "host/clipboard.h"
#include "random_capture.h"
#include "writers/clip.h"

namespace {
host::Rgb PelColour(const host::ClipboardPicture& p, std::int32_t x, std::int32_t y) {
    const std::size_t row = std::size_t((p.bitCount == 24 ? 24 : 8) * p.width + 31) / 32 * 4;
    const std::uint8_t* at = p.lines.data() + row * std::size_t(y);
    if (p.bitCount == 24)
        return host::Rgb(at[3 * x + 2]) << 16 | host::Rgb(at[3 * x + 1]) << 8 | at[3 * x];
    Check(at[x] < p.colours.size(), "an index past the colours");
    return p.colours[at[x]];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const RandomCapture c(in);
    NoProgress p;
    host::ClipboardPicture got;
    host::SetClipboardHandler([&](const host::ClipboardPicture& picture) {
        got = picture;
        return true;
    });
    Check(SaveClip(c.View(), {}, p).ok, "SaveClip failed");
    host::SetClipboardHandler(nullptr);
    Check(got.width == c.w && got.height == c.h && got.bitCount == c.capture->bits,
          "size or depth");
    const std::size_t row = std::size_t((got.bitCount == 24 ? 24 : 8) * got.width + 31) / 32 * 4;
    Check(got.lines.size() == row * std::size_t(got.height), "line bytes");
    for (std::int32_t y = 0; y < c.h; ++y)
        for (std::int32_t x = 0; x < c.w; ++x)
            Check(PelColour(got, x, y) == c.RegionColour(x, y), "a pel differs");
    return 0;
}
