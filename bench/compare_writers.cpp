// The command-line half of compare.sh: writes the benchmark picture as a PPM
// for the other tools, and times one of our writers on the same picture.
//   glim_compare picture <bits> <out.ppm>
//   glim_compare write <bmp|pseg|ps> <bits> <out> [runs]   prints the best time in seconds
#include "picture.h"
#include "writers/bmp.h"
#include "writers/ps.h"
#include "writers/pseg.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "picture") == 0) {
        return WritePpm(*MakeBenchCapture(1920, 1080, std::atoi(argv[2])), argv[3]) ? 0 : 1;
    }
    if (argc < 5 || std::strcmp(argv[1], "write") != 0) {
        std::fprintf(
            stderr,
            "usage: %s picture <bits> <out.ppm> | write <bmp|pseg|ps> <bits> <out> [runs]\n",
            argv[0]);
        return 2;
    }
    const std::string format = argv[2];
    const std::unique_ptr<BenchCapture> capture = MakeBenchCapture(1920, 1080, std::atoi(argv[3]));
    const BenchCapture& c = *capture;
    const char* out = argv[4];
    const int runs = argc > 5 ? std::atoi(argv[5]) : 3;
    const PictureView view = ViewOf(c.ps, c.bmi, {0, 0, 1920, 1080});
    const FileTarget file{out};
    NoProgress progress;
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        bool ok = false;
        if (format == "bmp") ok = SaveBMP(view, file, progress).ok;
        if (format == "pseg") ok = SavePSEG(view, file, PsegOptions{}, progress).ok;
        if (format == "ps") ok = SavePS(view, file, {1.0}, progress).ok;
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) return 1;
        if (t < best) best = t;
    }
    std::printf("%.6f\n", best);
    return 0;
}
