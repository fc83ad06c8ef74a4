// The PNG encoder alone on a picture read from a binary PPM: the smallest
// wall-clock and CPU time of a few runs, on one thread and on all, and the
// size. For bench/png_sizes.sh and for tuning the encoder by hand.
//   glim_png_file <in.ppm> <out.png> [runs]
#include "png/png_encoder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace {

struct Picture {
    std::uint32_t w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
};

bool ReadPpm(const char* path, Picture& p) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    int most = 0;
    const bool ok = std::fscanf(f, "P6 %u %u %d", &p.w, &p.h, &most) == 3 && most == 255 &&
                    std::fgetc(f) != EOF;
    if (ok) p.rgb.resize(std::size_t(p.w) * p.h * 3);
    const bool read = ok && std::fread(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    std::fclose(f);
    return read;
}

class Rows final : public png::RowSource {
  public:
    explicit Rows(const Picture& p) : p_(p) {}
    bool Prepare(unsigned) override { return true; }
    bool Row(unsigned, std::uint32_t y, std::uint8_t* out) override {
        std::memcpy(out, p_.rgb.data() + std::size_t(y) * p_.w * 3, std::size_t(p_.w) * 3);
        return true;
    }

  private:
    const Picture& p_;
};

class Bytes final : public png::ByteSink {
  public:
    bool Write(const void* data, std::size_t n) override {
        const auto* b = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), b, b + n);
        return true;
    }
    std::vector<std::uint8_t> out;
};

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <in.ppm> <out.png> [runs]\n", argv[0]);
        return 2;
    }
    Picture p;
    if (!ReadPpm(argv[1], p)) {
        std::fprintf(stderr, "%s: no binary PPM of 8-bit samples\n", argv[1]);
        return 1;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    png::Format format;
    format.width = p.w;
    format.height = p.h;
    format.pels = png::Pels::Rgb;
    Rows rows(p);
    std::size_t size = 0;
    for (unsigned threads : {1u, 0u}) {
        double wall = 1e9, cpu = 1e9;
        for (int i = 0; i < runs; ++i) {
            Bytes sink;
            png::Options o;
            o.threads = threads;
            const double c0 = CpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            if (png::Encode(format, rows, sink, nullptr, o) != png::Status::Done) return 1;
            const auto t1 = std::chrono::steady_clock::now();
            wall = std::min(wall, std::chrono::duration<double>(t1 - t0).count());
            cpu = std::min(cpu, CpuSeconds() - c0);
            size = sink.out.size();
            if (threads == 0 && i == 0) {
                std::FILE* f = std::fopen(argv[2], "wb");
                if (!f || std::fwrite(sink.out.data(), 1, size, f) != size || std::fclose(f))
                    return 1;
            }
        }
        std::printf("%s threads: %.2f ms wall, %.2f ms CPU, %zu bytes\n", threads ? "one" : "all",
                    wall * 1e3, cpu * 1e3, size);
    }
    return 0;
}
