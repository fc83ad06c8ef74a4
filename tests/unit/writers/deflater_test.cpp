// The encoder's own deflate, read back with zlib's inflate: every kind of
// input in both ways, alone and as pieces joined into one stream.
#include "png/byte_loops.h"
#include "png/deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The raw stream inflated; empty with ok false when zlib finds it damaged or unfinished.
Bytes Inflate(const Bytes& packed, bool* ok) {
    z_stream z{};
    *ok = false;
    if (inflateInit2(&z, -15) != Z_OK) return {};
    Bytes out(1 << 20);
    std::size_t have = 0;
    z.next_in = const_cast<std::uint8_t*>(packed.data());
    z.avail_in = uInt(packed.size());
    int r = Z_OK;
    while (r == Z_OK) {
        if (have == out.size()) out.resize(2 * out.size());
        z.next_out = out.data() + have;
        z.avail_out = uInt(out.size() - have);
        r = inflate(&z, Z_NO_FLUSH);
        have = out.size() - z.avail_out;
        if (r == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    *ok = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    out.resize(have);
    return out;
}

enum class Way { Codes, Matches };

Bytes Pack(png::Deflater& d, Way way, const Bytes& in, std::size_t from, std::size_t to,
           std::size_t stride, bool last) {
    Bytes out(png::Deflater::Bound(to - from));
    const std::size_t n = way == Way::Codes
                              ? d.Codes(in.data() + from, to - from, last, out.data())
                              : d.Matches(in.data() + from, to - from, stride, last, out.data());
    EXPECT_GT(n, 0u);
    EXPECT_LE(n, out.size());
    out.resize(n);
    return out;
}

struct Input {
    const char* name;
    Bytes bytes;
    std::size_t stride; // the row length it is made of
    double mostPacked;  // its packed size with matches at most this share of it
};

std::vector<Input> Inputs() {
    std::mt19937 random(11);
    std::vector<Input> v;
    v.push_back({"empty", {}, 1, 100.0});
    v.push_back({"one byte", {0x42}, 1, 100.0});
    v.push_back({"three bytes", {1, 2, 3}, 3, 100.0});
    v.push_back({"a run", Bytes(100000, 0xAB), 300, 0.005});
    // Rows of noise, each the one above: matches at the row's distance.
    Bytes rows(40 * 1001);
    for (std::size_t i = 0; i < 1001; ++i)
        rows[i] = std::uint8_t(random());
    for (std::size_t i = 1001; i < rows.size(); ++i)
        rows[i] = rows[i - 1001];
    v.push_back({"repeated rows", rows, 1001, 0.04});
    // Noise: stored blocks, several of them over 65535 bytes.
    Bytes noise(200000);
    for (auto& b : noise)
        b = std::uint8_t(random());
    v.push_back({"noise", noise, 600, 1.01});
    // Four values and short repeats: many more symbols than one block holds.
    Bytes few(400000);
    for (std::size_t i = 0; i < few.size(); ++i)
        few[i] =
            i >= 8 && random() % 3 == 0 ? few[i - 1 - random() % 8] : std::uint8_t(random() % 4);
    v.push_back({"four values", few, 999, 0.35});
    // Byte k (of 1 to 26) k-th Fibonacci number times: the best codes are
    // longer than deflate allows, so they have to be cut to 15 bits.
    Bytes skewed;
    for (std::uint32_t k = 0, a = 1, b = 1; k < 26; ++k, b = a + b, a = b - a)
        skewed.insert(skewed.end(), a, std::uint8_t(k * 9));
    std::shuffle(skewed.begin(), skewed.end(), random);
    v.push_back({"skewed counts", skewed, 1000, 0.5});
    // Text of words: matches of every length and distance.
    std::string text;
    static const char* const kWords[] = {"grab", "screen",    "pels", "window", "the",
                                         "of",   "clipboard", "page", "a",      "bitmap"};
    while (text.size() < 150000)
        text += std::string(kWords[random() % 10]) + (random() % 7 ? " " : ".\n");
    v.push_back({"words", Bytes(text.begin(), text.end()), 80, 0.4});
    return v;
}

TEST(Deflater, EveryInputComesBackInEitherWay) {
    png::Deflater d; // one for all: its kept tables must not carry over
    for (const Input& in : Inputs())
        for (Way way : {Way::Codes, Way::Matches}) {
            const Bytes packed = Pack(d, way, in.bytes, 0, in.bytes.size(), in.stride, true);
            bool ok = false;
            EXPECT_EQ(Inflate(packed, &ok), in.bytes) << in.name << ", way " << int(way);
            EXPECT_TRUE(ok) << in.name << ", way " << int(way);
            if (way == Way::Matches) {
                EXPECT_LE(double(packed.size()), in.mostPacked * double(in.bytes.size()) + 16)
                    << in.name;
            }
        }
}

// Pieces packed apart, each but the last ending on a byte boundary, join
// into one stream.
TEST(Deflater, PiecesJoinIntoOneStream) {
    png::Deflater d;
    for (const Input& in : Inputs()) {
        const std::size_t n = in.bytes.size(), cuts[3] = {0, n / 3, n / 3 + n / 2};
        for (Way way : {Way::Codes, Way::Matches}) {
            Bytes joined;
            for (int k = 0; k < 3; ++k) {
                const std::size_t from = cuts[k], to = k == 2 ? n : cuts[k + 1];
                const Bytes piece = Pack(d, way, in.bytes, from, to, in.stride, k == 2);
                if (k < 2) {
                    ASSERT_GE(piece.size(), 4u);
                    EXPECT_EQ(0, std::memcmp(piece.data() + piece.size() - 4, "\0\0\xFF\xFF", 4))
                        << in.name;
                }
                joined.insert(joined.end(), piece.begin(), piece.end());
            }
            bool ok = false;
            EXPECT_EQ(Inflate(joined, &ok), in.bytes) << in.name << ", way " << int(way);
            EXPECT_TRUE(ok) << in.name << ", way " << int(way);
        }
    }
}

TEST(ByteLoops, CountPaethAndSwapAtEveryLengthAndStart) {
    std::mt19937 random(3);
    Bytes a(5000), b(5000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Few values, so that equal bytes and every tie of the Paeth
        // distances are common, and the far ends of the range.
        a[i] = std::uint8_t((random() % 3) * 127);
        b[i] = std::uint8_t((random() % 3) * 127 + random() % 2);
    }
    for (std::size_t start : {0, 1, 5})
        for (std::size_t n : {0, 1, 15, 16, 17, 47, 48, 49, 4080, 4096, 4097, 4990}) {
            std::size_t equal = 0;
            for (std::size_t i = 0; i < n; ++i)
                equal += a[start + i] == b[start + i];
            EXPECT_EQ(png::CountEqual(a.data() + start, b.data() + start, n), equal)
                << "from " << start << ", " << n;
            for (std::size_t bpp : {1, 3, 4}) {
                if (n < bpp) continue;
                Bytes paeth(n + start, 0x5A);
                png::PaethFrom(a.data() + start, b.data() + start, bpp, bpp, n, paeth.data());
                for (std::size_t i = bpp; i < n; ++i) {
                    const int l = a[start + i - bpp], u = b[start + i], ul = b[start + i - bpp];
                    const int p = l + u - ul, dl = std::abs(p - l), du = std::abs(p - u),
                              dul = std::abs(p - ul);
                    const int near = dl <= du && dl <= dul ? l : du <= dul ? u : ul;
                    ASSERT_EQ(paeth[i], std::uint8_t(a[start + i] - near))
                        << "byte " << i << " of " << n << ", " << bpp << " a pel";
                }
                EXPECT_EQ(paeth[0], 0x5A) << "written before its start";
            }
            const std::size_t pels = n / 3;
            Bytes swapped = a;
            png::SwapRedBlue(swapped.data() + start, pels);
            for (std::size_t i = 0; i < a.size(); ++i) {
                const std::size_t at = i - start, pel = at / 3;
                const bool inside = i >= start && pel < pels;
                const std::size_t from = inside && at % 3 != 1 ? start + pel * 3 + 2 - at % 3 : i;
                ASSERT_EQ(swapped[i], a[from]) << "byte " << i << " from " << start << ", " << pels;
            }
        }
}

} // namespace
