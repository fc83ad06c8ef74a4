// Each writer on a 1920 x 1080 screen at 24 and 8 bits, the floor of writing
// the BMP's bytes with one fwrite per row, and the extra memory each writer
// takes (the counter extra_bytes; compare the heights 540 and 1080).
#include "counting_alloc.h"
#include "picture.h"
#include "writers/bmp.h"
#include "writers/png.h"
#include "writers/ps.h"
#include "writers/pseg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The benchmarks here write to this one path in turn and remove the file at their end, so its size
// must be read before that.
const std::string kOut = "/tmp/glim-bench-out";

// Keeps the last capture, since the benchmark library may call a function several times for one
// case while it settles the iteration count. The reference holds only until a call with other bits
// or another height.
BenchCapture& Capture(int bits, int height) {
    static std::unique_ptr<BenchCapture> held;
    if (!held || held->bits != bits || held->height != height) {
        // Freed first, so that the old and the new picture are not in memory together.
        held.reset();
        held = MakeBenchCapture(1920, height, bits);
    }
    return *held;
}

template <class Write> void RunWriter(benchmark::State& state, Write write) {
    const int bits = int(state.range(0)), height = int(state.range(1));
    BenchCapture& c = Capture(bits, height);
    const PictureView view = ViewOf(c.ps, c.bmi, {0, 0, c.width, c.height});
    const FileTarget file{kOut.c_str()};
    NoProgress progress;
    std::size_t extra = 0;
    for (auto _ : state) {
        // Reset on each pass, so the figure is for one write, counted from what is live just
        // before it; the capture itself is left out.
        ResetAllocationPeak();
        if (!write(view, file, progress).ok) state.SkipWithError("the writer failed");
        extra = AllocationPeakAbove();
    }
    state.counters["extra_bytes"] = double(extra);
    // The rate comes from the finished file's length. Each pass writes the same picture, so the
    // last length times the iterations is the total; if the file can't be opened, no rate is
    // reported.
    std::FILE* f = std::fopen(kOut.c_str(), "rb");
    if (f) {
        std::fseek(f, 0, SEEK_END);
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::ftell(f));
        std::fclose(f);
    }
    std::remove(kOut.c_str());
}

void BM_SaveBMP(benchmark::State& state) {
    RunWriter(state, [](const PictureView& v, const FileTarget& f, WriteProgress& p) {
        return SaveBMP(v, f, p);
    });
}

void BM_SavePSEG(benchmark::State& state) {
    RunWriter(state, [](const PictureView& v, const FileTarget& f, WriteProgress& p) {
        return SavePSEG(v, f, {2.0, DitherSize::Four, DitherPattern::Diagonal, false}, p);
    });
}

template <PsColour kColour> void BM_SavePS(benchmark::State& state) {
    RunWriter(state, [](const PictureView& v, const FileTarget& f, WriteProgress& p) {
        return SavePS(v, f, {0.7, false, PsFormat::Ps, PsRotation::Portrait, kColour}, p);
    });
}

// On one thread (what the picture costs) and on as many as the machine has.
template <unsigned kThreads> void BM_SavePNG(benchmark::State& state) {
    RunWriter(state, [](const PictureView& v, const FileTarget& f, WriteProgress& p) {
        return SavePNG(v, f, PngOptions{kThreads}, p);
    });
}

// The same bytes as SaveBMP's rows, each written with one plain fwrite.
void BM_FwriteFloor(benchmark::State& state) {
    const int bits = int(state.range(0)), height = int(state.range(1));
    BenchCapture& c = Capture(bits, height);
    const std::size_t rowBytes = host::ScanLineBytes(bits, c.width);
    std::vector<std::uint8_t> rows(rowBytes * std::size_t(height));
    // Read before the timed loop, so that only opening, writing and closing the file are timed.
    // The copy leaves the block of the shared capture as it is.
    host::BitmapInfo info = c.bmi;
    host::QueryScanLines(c.ps, 0, height, rows.data(), info);
    for (auto _ : state) {
        std::FILE* f = std::fopen(kOut.c_str(), "wb");
        for (int y = 0; y < height; ++y)
            std::fwrite(rows.data() + rowBytes * std::size_t(y), 1, rowBytes, f);
        std::fclose(f);
    }
    // Counts the rows alone, without file headers: 1920 pels at 24 bits are 5760 bytes a row, and
    // 1080 rows make 6220800 bytes a pass.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rows.size()));
    std::remove(kOut.c_str());
}

// The order in each pair matters: the benchmarks read bits from range(0) and height from range(1).
void Sizes(benchmark::internal::Benchmark* b) {
    for (int bits : {24, 8})
        for (int height : {1080, 540})
            b->Args({bits, height});
    b->ArgNames({"bits", "height"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SaveBMP)->Apply(Sizes);
BENCHMARK(BM_FwriteFloor)->Apply(Sizes);
BENCHMARK(BM_SavePSEG)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SavePNG, 1)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SavePNG, 0)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SavePS, PsColour::Colour)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SavePS, PsColour::BlackWhite)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SavePS, PsColour::Both)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
