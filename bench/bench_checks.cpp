// The PNG encoder's Adler-32 and CRC-32 against zlib's on the same 1 MiB of
// noise, cache-warm: bytes per second of each.
#include "png/checks.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

const std::vector<std::uint8_t>& Bytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(1 << 20);
        std::uint32_t r = 1;
        for (std::uint8_t& v : b) {
            r = r * 1664525u + 1013904223u;
            v = std::uint8_t(r >> 24);
        }
        return b;
    }();
    return bytes;
}

template <typename Check> void Run(benchmark::State& state, Check check) {
    const std::vector<std::uint8_t>& b = Bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(check(b.data(), b.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(b.size()));
}

void BM_Adler32Ours(benchmark::State& s) {
    Run(s, [](const std::uint8_t* p, std::size_t n) { return png::Adler32(1, p, n); });
}
void BM_Adler32Plain(benchmark::State& s) {
    Run(s, [](const std::uint8_t* p, std::size_t n) { return png::detail::AdlerScalar(1, p, n); });
}
void BM_Adler32Zlib(benchmark::State& s) {
    Run(s, [](const std::uint8_t* p, std::size_t n) { return adler32(1, p, uInt(n)); });
}
void BM_Crc32Ours(benchmark::State& s) {
    Run(s, [](const std::uint8_t* p, std::size_t n) { return png::Crc32(0, p, n); });
}
void BM_Crc32Table(benchmark::State& s) {
    Run(s, [](const std::uint8_t* p, std::size_t n) { return png::detail::CrcTable(0, p, n); });
}
void BM_Crc32Zlib(benchmark::State& s) {
    Run(s, [](const std::uint8_t* p, std::size_t n) { return crc32(0, p, uInt(n)); });
}

} // namespace

BENCHMARK(BM_Adler32Ours);
BENCHMARK(BM_Adler32Plain);
BENCHMARK(BM_Adler32Zlib);
BENCHMARK(BM_Crc32Ours);
BENCHMARK(BM_Crc32Table);
BENCHMARK(BM_Crc32Zlib);
BENCHMARK_MAIN();
