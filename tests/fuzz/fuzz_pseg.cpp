// The page-segment writer over random captures, regions, scales (any number a
// damaged profile may hold) and dither choices: the file reads back as a
// closed segment whose rows have the scaled width and count, and every dot is
// the one the dither rule asks for.
#include "check.h"
#include "host/msgbox.h"
#include "pseg_dots.h"
#include "pseg_reader.h"
#include "random_capture.h"
#include "reference_matrices.h"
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
    PsegOptions options;
    options.scale = scale;
    options.size = DitherSize(in.ConsumeIntegralInRange(0, 2));
    options.pattern = DitherPattern(in.ConsumeIntegralInRange(0, 3));
    options.invert = in.ConsumeBool();
    // The box of a width that does not come back is answered at once.
    host::SetBoxHandler([](const host::BoxRequest&) { return std::uint32_t(host::kAnswerCancel); });
    NoProgress p;
    const std::string file = ScratchFile("out.pse");
    Check(SavePSEG(c.View(), {file.c_str()}, options, p).ok, "SavePSEG failed");
    PageSegment segment;
    std::string error;
    Check(ReadPageSegment(ReadBytes(file), segment, &error), error.c_str());
    Check(segment.closed, "the segment is not closed");
    const PsegRatio r = ScaleRatio(scale);
    Check(r.M > 0 && r.D > 0, "a ratio of no dots");
    const std::int32_t W = ScaleLength(c.w, r.M, r.D), H = ScaleLength(c.h, r.M, r.D);
    Check(segment.rowBits == (W + 7) / 8 * 8 && segment.rowCount == H, "rows of another size");
    const std::vector<int>& m = ReferenceEntries(options.pattern, options.size);
    const int side = SideOf(options.size);
    for (int k = 0; k < H; ++k)
        for (int j = 0; j < segment.rowBits; ++j)
            Check(segment.Dot(j, k) == (j < W && ExpectedDot(*c.capture, c.x0, c.y0, c.h, r, m,
                                                             side, options.invert, j, k)),
                  "a dot differs");
    return 0;
}
