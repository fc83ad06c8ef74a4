#include "random_capture.h"

#include <vector>

RandomCapture::RandomCapture(FuzzedDataProvider& in) {
    static constexpr std::int32_t kDepths[] = {1, 4, 8, 24};
    const std::int32_t bits = in.PickValueInArray(kDepths);
    const std::int32_t cw = in.ConsumeIntegralInRange<std::int32_t>(1, 96);
    const std::int32_t ch = in.ConsumeIntegralInRange<std::int32_t>(1, 64);
    x0 = in.ConsumeIntegralInRange<std::int32_t>(-40, cw + 8);
    y0 = in.ConsumeIntegralInRange<std::int32_t>(-40, ch + 8);
    w = in.ConsumeIntegralInRange<std::int32_t>(1, 160);
    h = in.ConsumeIntegralInRange<std::int32_t>(1, 100);
    std::vector<host::Rgb> palette;
    if (bits <= 8) {
        palette.push_back(0);
        for (int i = 1; i < 1 << bits; ++i)
            palette.push_back(in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF);
    }
    const std::uint32_t mask = bits == 24 ? 0xFFFFFF : (1u << bits) - 1;
    std::vector<std::uint32_t> pels(std::size_t(cw) * ch);
    for (auto& v : pels)
        v = in.ConsumeIntegral<std::uint32_t>() & mask;
    capture = std::make_unique<TestCapture>(
        cw, ch, bits, [&](std::int32_t x, std::int32_t y) { return pels[std::size_t(y) * cw + x]; },
        palette);
}
