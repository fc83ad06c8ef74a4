// The page-segment writer over random captures, regions, scales and dither
// choices (any number a damaged profile may hold, which stands for the
// diagonal 4 x 4 matrix): the file reads back as a closed segment whose rows
// have the scaled width and count, and every dot is the one the dither rule
// asks for.
#include "check.h"
#include "host/msgbox.h"
#include "pseg_dots.h"
#include "pseg_reader.h"
#include "reference_matrices.h"
#include "random_capture.h"
#include "tools.h"
#include "writers/pseg.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const RandomCapture c(in);
    double scale;
    if (in.ConsumeBool()) {
        const std::uint64_t raw = in.ConsumeIntegral<std::uint64_t>();
        std::memcpy(&scale, &raw, sizeof scale);
    } else {
        scale = in.ConsumeFloatingPointInRange(0.1, 10.0);
    }
    const auto ditherSize = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int16_t>(511, 513)
                                             : in.ConsumeIntegral<std::int16_t>();
    const auto ditherMatrix = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int16_t>(520, 523)
                                               : in.ConsumeIntegral<std::int16_t>();
    const std::uint32_t invert = in.ConsumeBool();
    // The box of a width that does not come back is answered at once.
    host::SetBoxHandler([](const host::BoxRequest&) { return std::uint32_t(host::kAnswerCancel); });
    NoProgress p;
    const std::string file = ScratchFile("out.pse");
    Check(SavePSEG(file.c_str(), c.capture->ps, c.capture->bmi, c.x0, c.y0, c.w, c.h, scale,
                   ditherSize, ditherMatrix, invert, p.rclRemaining, p.rclDone, p.lShare, p.lDone,
                   host::kNoPs),
          "SavePSEG failed");
    PageSegment segment;
    std::string error;
    Check(ReadPageSegment(ReadBytes(file), segment, &error), error.c_str());
    Check(segment.closed, "the segment is not closed");
    const PsegRatio r = ScaleRatio(scale);
    Check(r.M > 0 && r.D > 0, "a ratio of no dots");
    const std::int32_t W = ScaleLength(c.w, r.M, r.D), H = ScaleLength(c.h, r.M, r.D);
    Check(segment.rowBits == (W + 7) / 8 * 8 && segment.rowCount == H, "rows of another size");
    const std::int16_t sizeId = ditherSize >= 511 && ditherSize <= 513 ? ditherSize : 511;
    const std::int16_t pattern = ditherMatrix >= 520 && ditherMatrix <= 523 ? ditherMatrix : 520;
    const std::vector<int>& m = ReferenceEntries(pattern, sizeId);
    const int side = sizeId == 511 ? 4 : sizeId == 512 ? 6 : 8;
    for (int k = 0; k < H; ++k)
        for (int j = 0; j < segment.rowBits; ++j)
            Check(segment.Dot(j, k) == (j < W && ExpectedDot(*c.capture, c.x0, c.y0, c.h, r, m,
                                                             side, invert != 0, j, k)),
                  "a dot differs");
    return 0;
}
