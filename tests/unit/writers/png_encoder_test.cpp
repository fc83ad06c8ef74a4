// The PNG encoder's files, read back with Pillow, pel for pel.
#include "png/png_encoder.h"
#include "tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr char kPython[] = "/usr/bin/python3";

// What a picture's rows look like: a desktop's (flat stretches and steps with
// a few stray bytes), noise, a photo's (smooth slopes with a little noise:
// small differences, few equal neighbours), a gradient's steps across the row
// and down the picture, a noisy row repeated, grey noise (every pel's bytes
// equal, each pel noise), or bands of all of them a few rows each, so that
// one strip holds rows of every kind.
enum class Kind { Screen, Noise, Smooth, Steps, Repeats, Grey, Bands };

// A picture in memory at the layout the encoder reads; rows can be made to fail.
class Picture final : public png::RowSource {
  public:
    Picture(const png::Format& f, std::uint32_t seed, Kind kind = Kind::Screen)
        : format(f), bytes(png::RowBytes(f)) {
        data.resize(bytes * f.height);
        std::uint32_t r = seed;
        for (std::uint32_t y = 0; y < f.height; ++y) {
            static constexpr Kind kBands[6] = {Kind::Screen, Kind::Noise, Kind::Screen,
                                               Kind::Smooth, Kind::Steps, Kind::Repeats};
            const Kind row = kind == Kind::Bands ? kBands[y / 4 % 6] : kind;
            for (std::size_t i = 0; i < bytes; ++i) {
                r = r * 1664525u + 1013904223u;
                const std::uint8_t noise = std::uint8_t(r >> 8);
                std::uint8_t& v = data[y * bytes + i];
                if (row == Kind::Repeats && y % 4 != 0)
                    v = data[(y - 1) * bytes + i];
                else if (row == Kind::Grey && i % 3 != 0)
                    v = data[y * bytes + i - i % 3];
                else if (row == Kind::Noise || row == Kind::Repeats || row == Kind::Grey ||
                         (row == Kind::Screen && (r >> 29) == 0))
                    v = noise;
                else if (row == Kind::Screen)
                    v = std::uint8_t((i / 40 + y / 9) * 37);
                else if (row == Kind::Steps)
                    v = std::uint8_t(i % 3 == 0 ? i / 12 : i % 3 == 1 ? y / 3 : 0x80);
                else
                    v = std::uint8_t(i * 7 + y * 3 + (noise & 7));
            }
        }
        if (f.pels == png::Pels::Indexed) // indices within the palette
            for (std::uint32_t y = 0; y < f.height; ++y)
                for (std::uint32_t x = 0; x < f.width; ++x)
                    SetIndex(y, x, std::uint8_t(Index(y, x) % unsigned(f.paletteSize)));
    }

    std::uint8_t Index(std::uint32_t y, std::uint32_t x) const {
        const int bits = format.bitDepth;
        const std::size_t bit = std::size_t(x) * bits;
        return std::uint8_t(data[y * bytes + bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1));
    }
    void SetIndex(std::uint32_t y, std::uint32_t x, std::uint8_t v) {
        const int bits = format.bitDepth;
        const std::size_t bit = std::size_t(x) * bits;
        const int shift = int(8 - bits - bit % 8);
        std::uint8_t& b = data[y * bytes + bit / 8];
        b = std::uint8_t((b & ~(((1 << bits) - 1) << shift)) | v << shift);
    }

    bool Prepare(unsigned w) override {
        workers = w;
        return true;
    }
    bool Row(unsigned worker, std::uint32_t y, std::uint8_t* out) override {
        if (worker >= workers || y == failRow) return false;
        std::memcpy(out, &data[y * bytes], bytes);
        return true;
    }

    png::Format format;
    std::size_t bytes;
    std::vector<std::uint8_t> data;
    unsigned workers = 0;
    std::uint32_t failRow = ~0u;
};

class FileSink final : public png::ByteSink {
  public:
    explicit FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~FileSink() override {
        if (file_) std::fclose(file_);
    }
    bool Write(const void* d, std::size_t n) override {
        written += n;
        if (written > failAfter) return false;
        return std::fwrite(d, 1, n, file_) == n;
    }
    bool Rewrite(std::uint64_t at, const void* d, std::size_t n) override {
        if (!canRewrite) return false;
        const long end = std::ftell(file_);
        const bool ok = std::fseek(file_, long(at), SEEK_SET) == 0 &&
                        std::fwrite(d, 1, n, file_) == n && std::fseek(file_, end, SEEK_SET) == 0;
        return ok;
    }
    bool canRewrite = true;
    void Close() {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::size_t written = 0, failAfter = ~std::size_t(0);

  private:
    std::FILE* file_;
};

// Pillow's reading: mode, size, then one line of pels (hex, rows top first)
// and, for a palette picture, a line of its RGB entries.
struct Decoded {
    std::string mode;
    int width = 0, height = 0;
    std::string pels, palette, transparency;
    std::string strict; // "ok": every chunk's CRC and the whole stream's check hold
    std::string said;   // all of it, for a failure's message
};

Decoded Decode(const std::string& path) {
    const std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]); im.load()\n"
        "print(im.mode, im.size[0], im.size[1])\n"
        "print(im.tobytes().hex())\n"
        "print(bytes(im.getpalette() or []).hex() if im.mode == 'P' else '-')\n"
        "print(im.info.get('transparency', '-'))\n"
        "import struct, zlib\n"
        "b = open(sys.argv[1], 'rb').read(); at = 8; idat = b''; ok = True\n"
        "while at < len(b):\n"
        "    n, = struct.unpack('>I', b[at:at + 4]); t = b[at + 4:at + 8]; d = b[at + 8:at + 8 + n]\n"
        "    ok = ok and struct.unpack('>I', b[at + 8 + n:at + 12 + n])[0] == zlib.crc32(t + d)\n"
        "    idat += d if t == b'IDAT' else b''; at += 12 + n\n"
        "z = zlib.decompressobj(); z.decompress(idat)\n"
        "print('ok' if ok and z.eof and not z.unused_data else 'bad')\n";
    const std::string program = path + ".py";
    std::FILE* f = std::fopen(program.c_str(), "w");
    if (!f) return {};
    std::fputs(script.c_str(), f);
    std::fclose(f);
    std::string out;
    RunTool(std::string(kPython) + " " + program + " " + path + " 2>&1", &out);
    std::istringstream in(out);
    Decoded d;
    d.said = out.substr(0, 2000);
    in >> d.mode >> d.width >> d.height >> d.pels >> d.palette >> d.transparency >> d.strict;
    return d;
}

std::string Hex(const std::uint8_t* p, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// What Pillow gives for the picture: RGB bytes, RGBA bytes, or one index a byte.
std::string Expected(const Picture& p) {
    const png::Format& f = p.format;
    std::string s;
    for (std::uint32_t y = 0; y < f.height; ++y) {
        const std::uint8_t* row = &p.data[y * p.bytes];
        if (f.pels == png::Pels::Bgr) {
            for (std::uint32_t x = 0; x < f.width; ++x) {
                const std::uint8_t rgb[3] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
                s += Hex(rgb, 3);
            }
        } else if (f.pels == png::Pels::Indexed) {
            for (std::uint32_t x = 0; x < f.width; ++x) {
                const std::uint8_t v = p.Index(y, x);
                s += Hex(&v, 1);
            }
        } else {
            s += Hex(row, p.bytes);
        }
    }
    return s;
}

bool HavePillow() {
    return HaveTool(kPython) && RunTool(std::string(kPython) + " -c 'import PIL'") == 0;
}

struct Case {
    png::Pels pels;
    int depth;
    std::uint32_t width, height;
    unsigned threads;
    int paletteSize, transparent;
    Kind kind = Kind::Screen;
};

class EncodeCase : public testing::TestWithParam<Case> {};

TEST_P(EncodeCase, PillowReadsBackEveryPel) {
    if (!HavePillow()) GTEST_SKIP() << "no Pillow";
    const Case c = GetParam();
    std::vector<std::uint32_t> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = std::uint32_t(i * 0x010305 + 0x402010) & 0xFFFFFF;
    png::Format f;
    f.width = c.width;
    f.height = c.height;
    f.pels = c.pels;
    f.bitDepth = c.depth;
    f.palette = palette.data();
    f.paletteSize = c.paletteSize;
    f.transparent = c.transparent;
    Picture picture(f, c.width * 31 + c.height, c.kind);
    TempDir dir;
    const std::string file = dir.Path("p.png");
    FileSink sink(file);
    png::Options o;
    o.threads = c.threads;
    ASSERT_EQ(png::Encode(f, picture, sink, nullptr, o), png::Status::Done);
    sink.Close();
    EXPECT_LE(picture.workers, c.threads);

    const Decoded d = Decode(file);
    const char* mode = c.pels == png::Pels::Indexed ? "P" : c.pels == png::Pels::Rgba ? "RGBA" : "RGB";
    ASSERT_EQ(d.mode, mode) << d.pels;
    EXPECT_EQ(d.width, int(c.width));
    EXPECT_EQ(d.height, int(c.height));
    EXPECT_TRUE(d.pels == Expected(picture)) << "pels differ";
    EXPECT_EQ(d.strict, "ok") << d.said;
    if (c.pels == png::Pels::Indexed) {
        std::string want;
        for (int i = 0; i < c.paletteSize; ++i) {
            const std::uint8_t rgb[3] = {std::uint8_t(palette[i] >> 16), std::uint8_t(palette[i] >> 8),
                                         std::uint8_t(palette[i])};
            want += Hex(rgb, 3);
        }
        EXPECT_EQ(d.palette.substr(0, want.size()), want);
        EXPECT_EQ(d.transparency, c.transparent < 0 ? "-" : std::to_string(c.transparent));
    }
}

// Strips hold 128 KiB of filtered rows: at 1920 RGB pels that is 22 rows, so
// 21 to 23 rows and 200 rows end strips inside and at their edges. A desktop's
// rows, noise and a photo's are filtered and packed in different ways; bands
// of them mix the ways within a strip and from strip to strip.
INSTANTIATE_TEST_SUITE_P(Formats, EncodeCase,
                         testing::Values(Case{png::Pels::Rgb, 8, 1, 1, 4, 0, -1},
                                         Case{png::Pels::Rgb, 8, 7, 5, 1, 0, -1},
                                         Case{png::Pels::Bgr, 8, 1920, 21, 4, 0, -1},
                                         Case{png::Pels::Bgr, 8, 1920, 22, 4, 0, -1},
                                         Case{png::Pels::Bgr, 8, 1920, 23, 3, 0, -1},
                                         Case{png::Pels::Bgr, 8, 1920, 100, 4, 0, -1, Kind::Noise},
                                         Case{png::Pels::Bgr, 8, 1920, 100, 4, 0, -1, Kind::Smooth},
                                         Case{png::Pels::Bgr, 8, 1920, 60, 2, 0, -1, Kind::Steps},
                                         Case{png::Pels::Bgr, 8, 1920, 60, 2, 0, -1, Kind::Repeats},
                                         Case{png::Pels::Bgr, 8, 1023, 90, 3, 0, -1, Kind::Grey},
                                         Case{png::Pels::Bgr, 8, 1920, 230, 5, 0, -1, Kind::Bands},
                                         Case{png::Pels::Rgb, 8, 333, 61, 3, 0, -1, Kind::Bands},
                                         Case{png::Pels::Bgr, 8, 1920, 200, 1, 0, -1},
                                         Case{png::Pels::Bgr, 8, 1920, 200, 8, 0, -1},
                                         Case{png::Pels::Rgba, 8, 33, 17, 2, 0, -1},
                                         Case{png::Pels::Indexed, 1, 13, 9, 2, 2, -1},
                                         Case{png::Pels::Indexed, 2, 13, 9, 2, 4, 1},
                                         Case{png::Pels::Indexed, 4, 13, 300, 4, 16, -1},
                                         Case{png::Pels::Indexed, 8, 4000, 90, 4, 256, 200},
                                         Case{png::Pels::Indexed, 8, 5, 5, 1, 3, 0}));

png::Format Small() {
    png::Format f;
    f.width = 300;
    f.height = 2000; // many strips
    f.pels = png::Pels::Rgb;
    return f;
}

TEST(PngEncoder, FailuresAreToldAndNothingClaimsSuccess) {
    TempDir dir;
    {
        Picture p(Small(), 1);
        p.failRow = 1500;
        FileSink sink(dir.Path("a.png"));
        EXPECT_EQ(png::Encode(Small(), p, sink), png::Status::ReadFailed);
    }
    for (std::size_t after : {std::size_t(0), std::size_t(40), std::size_t(100000)}) {
        Picture p(Small(), 2);
        FileSink sink(dir.Path("b.png"));
        sink.failAfter = after;
        EXPECT_EQ(png::Encode(Small(), p, sink), png::Status::WriteFailed) << after;
    }
}

// A stop keeps what was done as a whole picture of the top rows; where the
// sink cannot go back to the header, nothing whole is left, and says so.
TEST(PngEncoder, AStopLeavesAWholePictureOfTheRowsDone) {
    struct StopAt final : png::Progress {
        bool Step(std::uint32_t done, std::uint32_t total) override {
            EXPECT_GT(done, last);
            EXPECT_EQ(total, 2000u);
            last = done;
            ++calls;
            return done >= stopAt;
        }
        std::uint32_t stopAt, last = 0;
        int calls = 0;
        explicit StopAt(std::uint32_t at) : stopAt(at) {}
    };
    TempDir dir;
    for (bool canRewrite : {true, false}) {
        StopAt stop(1000);
        Picture p(Small(), 3);
        const std::string file = dir.Path("c.png");
        FileSink sink(file);
        sink.canRewrite = canRewrite;
        EXPECT_EQ(png::Encode(Small(), p, sink, &stop),
                  canRewrite ? png::Status::Stopped : png::Status::StoppedEmpty);
        sink.Close();
        EXPECT_GE(stop.last, 1000u);
        EXPECT_LT(stop.last, 2000u);
        EXPECT_GT(stop.calls, 1);
        if (!canRewrite || !HavePillow()) continue;
        const Decoded d = Decode(file);
        EXPECT_EQ(d.strict, "ok") << d.said;
        ASSERT_EQ(d.height, int(stop.last));
        Picture top = p;
        top.format.height = stop.last;
        top.data.resize(top.bytes * stop.last);
        EXPECT_TRUE(d.pels == Expected(top));
    }
    // At the last step there is nothing left to cut: the picture is whole.
    StopAt late(2000);
    Picture p(Small(), 4);
    FileSink sink(dir.Path("d.png"));
    EXPECT_EQ(png::Encode(Small(), p, sink, &late), png::Status::Done);
}

// The file depends on the pels and the options alone, not on how the strips
// fell to the threads nor on which thread was quicker.
// Noise whose bytes repeat within each pel looks like plain noise byte by
// byte; matches still pack it to about half, where codes alone keep it near
// its raw size. Plain noise gains nothing from matches and must not grow.
TEST(PngEncoder, NoiseTakesMatchesOnlyWhereTheyPackSmaller) {
    struct Row {
        Kind kind;
        double mostOfRaw;
    };
    for (const Row& row : {Row{Kind::Grey, 0.6}, Row{Kind::Noise, 1.01}}) {
        png::Format f;
        f.width = 1023;
        f.height = 300;
        f.pels = png::Pels::Bgr;
        Picture picture(f, 5, row.kind);
        TempDir dir;
        FileSink sink(dir.Path("p.png"));
        ASSERT_EQ(png::Encode(f, picture, sink), png::Status::Done);
        EXPECT_LT(double(sink.written), row.mostOfRaw * double(picture.data.size()))
            << "kind " << int(row.kind);
    }
}

// A process that encodes no more may let the kept threads go; a picture
// after that starts them again and comes out the same.
TEST(PngEncoder, TheKeptThreadsGoWhenReleasedAndComeBackForAPicture) {
    const auto threads = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e :
             std::filesystem::directory_iterator("/proc/self/task"))
            ++n;
        return n;
    };
    png::Format f;
    f.width = 1920;
    f.height = 200;
    f.pels = png::Pels::Bgr;
    Picture picture(f, 9);
    TempDir dir;
    png::Options o;
    o.threads = 4;
    FileSink first(dir.Path("a.png"));
    png::ReleaseKeptThreads();
    ASSERT_EQ(png::Encode(f, picture, first, nullptr, o), png::Status::Done);
    first.Close();
    // Counted after a picture: a sanitizer's own thread may come with the first.
    const std::size_t kept = threads();
    png::ReleaseKeptThreads();
    EXPECT_EQ(threads() + 4, kept) << "the four workers stayed";
    FileSink second(dir.Path("b.png"));
    ASSERT_EQ(png::Encode(f, picture, second, nullptr, o), png::Status::Done);
    second.Close();
    EXPECT_EQ(threads(), kept) << "the workers are kept for the next picture";
    EXPECT_EQ(ReadBytes(dir.Path("a.png")), ReadBytes(dir.Path("b.png")));
}

TEST(PngEncoder, TheSamePelsGiveTheSameBytesOnAnyNumberOfThreads) {
    struct Memory final : png::ByteSink {
        bool Write(const void* d, std::size_t n) override {
            bytes.insert(bytes.end(), static_cast<const char*>(d), static_cast<const char*>(d) + n);
            return true;
        }
        std::string bytes;
    };
    png::Format f;
    f.width = 1920;
    f.height = 230;
    f.pels = png::Pels::Bgr;
    Picture picture(f, 5, Kind::Bands);
    std::string first;
    for (unsigned threads : {1u, 3u, 8u, 16u, 16u}) {
        Memory sink;
        png::Options o;
        o.threads = threads;
        ASSERT_EQ(png::Encode(f, picture, sink, nullptr, o), png::Status::Done);
        if (first.empty()) first = sink.bytes;
        EXPECT_TRUE(sink.bytes == first) << threads << " threads";
    }
}

// Two pictures encoded at the same time, on threads of different priorities,
// each come out whole and as they would alone; every row is read on a thread
// of its caller's priority, however the one before was run.
TEST(PngEncoder, PicturesAtOnceAndAtOtherPrioritiesComeOutAsAlone) {
    struct Memory final : png::ByteSink {
        bool Write(const void* d, std::size_t n) override {
            bytes.insert(bytes.end(), static_cast<const char*>(d), static_cast<const char*>(d) + n);
            return true;
        }
        std::string bytes;
    };
    // The rows of a picture, telling the priorities of the threads that read them.
    struct Watched final : png::RowSource {
        explicit Watched(const png::Format& f, std::uint32_t seed)
            : picture(f, seed, Kind::Bands) {}
        bool Prepare(unsigned w) override { return picture.Prepare(w); }
        bool Row(unsigned w, std::uint32_t y, std::uint8_t* out) override {
            const int nice = getpriority(PRIO_PROCESS, 0);
            {
                std::lock_guard lock(mutex);
                nices.insert(nice);
            }
            return picture.Row(w, y, out);
        }
        Picture picture;
        std::mutex mutex;
        std::set<int> nices;
    };
    png::Format f;
    f.width = 1920;
    f.height = 200;
    f.pels = png::Pels::Bgr;
    // On the calling thread, lowered by lowerBy first.
    const auto encode = [&f](std::uint32_t seed, int lowerBy) {
        if (lowerBy) setpriority(PRIO_PROCESS, 0, getpriority(PRIO_PROCESS, 0) + lowerBy);
        const int own = getpriority(PRIO_PROCESS, 0);
        Watched rows(f, seed);
        Memory sink;
        png::Options o;
        o.threads = 6;
        EXPECT_EQ(png::Encode(f, rows, sink, nullptr, o), png::Status::Done);
        EXPECT_EQ(rows.nices, std::set<int>{own}) << "rows read at another priority";
        return sink.bytes;
    };
    const std::string alone[2] = {encode(1, 0), encode(2, 0)};
    std::string together[2], low;
    {
        std::thread a([&] { together[0] = encode(1, 0); });
        std::thread b([&] { together[1] = encode(2, 0); });
        a.join();
        b.join();
    }
    EXPECT_TRUE(together[0] == alone[0]);
    EXPECT_TRUE(together[1] == alone[1]);
    std::thread([&] { low = encode(1, 5); }).join();
    EXPECT_TRUE(low == alone[0]);
    EXPECT_TRUE(encode(1, 0) == alone[0]);
}

TEST(PngEncoder, FormatsItCannotHoldAreRefused) {
    std::uint32_t palette[256] = {};
    struct Bad {
        std::uint32_t w, h;
        png::Pels pels;
        int depth, paletteSize, transparent;
        const std::uint32_t* palette;
    };
    const Bad bad[] = {
        {0, 5, png::Pels::Rgb, 8, 0, -1, nullptr},  {5, 0, png::Pels::Rgb, 8, 0, -1, nullptr},
        {5, 5, png::Pels::Rgb, 4, 0, -1, nullptr},  {5, 5, png::Pels::Indexed, 3, 2, -1, palette},
        {5, 5, png::Pels::Indexed, 1, 3, -1, palette}, {5, 5, png::Pels::Indexed, 8, 0, -1, palette},
        {5, 5, png::Pels::Indexed, 8, 4, -1, nullptr}, {5, 5, png::Pels::Indexed, 8, 4, 4, palette},
    };
    for (const Bad& b : bad) {
        png::Format f;
        f.width = b.w;
        f.height = b.h;
        f.pels = b.pels;
        f.bitDepth = b.depth;
        f.paletteSize = b.paletteSize;
        f.transparent = b.transparent;
        f.palette = b.palette;
        struct None final : png::RowSource {
            bool Prepare(unsigned) override { return true; }
            bool Row(unsigned, std::uint32_t, std::uint8_t*) override { return false; }
        } rows;
        struct Count final : png::ByteSink {
            bool Write(const void*, std::size_t n) override {
                bytes += n;
                return true;
            }
            std::size_t bytes = 0;
        } sink;
        EXPECT_EQ(png::Encode(f, rows, sink), png::Status::BadFormat) << b.w << " " << b.depth;
        EXPECT_EQ(sink.bytes, 0u);
    }
}

} // namespace
