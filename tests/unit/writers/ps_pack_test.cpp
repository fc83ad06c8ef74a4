/*
 * Checks the run-length packer and the hex line writer that the PostScript output is built on,
 * without making a page. Packed rows are compared with hand-written bytes, then with PackByTheRule
 * over a large set of rows, and are unpacked again to get the input back. The hex writer is
 * checked for its line breaks and for reporting a failed write.
 */
#include "writers/ps.h"

#include "run_length.h"
#include "tools.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Packs into a buffer 16 bytes larger than the stated limit, so a packer that slightly overruns
// the limit fails the expectation instead of writing past the vector.
Bytes Pack(const Bytes& in) {
    Bytes out(std::size_t(PackedLimit(std::int32_t(in.size()))) + 16, 0xEE);
    const std::int32_t n = PackRunLength(in.data(), std::int32_t(in.size()), out.data());
    EXPECT_LE(n, PackedLimit(std::int32_t(in.size())));
    out.resize(std::size_t(n));
    return out;
}

// A count byte below 0x80 precedes that many literal bytes; 0x80 plus n precedes one byte to
// repeat n times. Three equal bytes stay literal and four become a run. Both kinds end at 127, so
// 130 equal bytes give 0xFF for 127 and 0x83 for the other 3, and 128 distinct ones give 127
// literals and then one.
TEST(PackRunLength, KnownRows) {
    const std::uint8_t v = 0x5A, A = 0xAA, B = 0xBB;
    EXPECT_EQ(Pack(Bytes(4, v)), (Bytes{0x84, v}));
    EXPECT_EQ(Pack(Bytes(3, v)), (Bytes{0x03, v, v, v}));
    EXPECT_EQ(Pack(Bytes{B, A, A, A, A}), (Bytes{0x01, B, 0x84, A}));
    EXPECT_EQ(Pack(Bytes(127, v)), (Bytes{0xFF, v}));
    EXPECT_EQ(Pack(Bytes(128, v)), (Bytes{0xFF, v, 0x81, v}));
    EXPECT_EQ(Pack(Bytes(130, v)), (Bytes{0xFF, v, 0x83, v}));
    EXPECT_EQ(Pack(Bytes{v}), (Bytes{0x01, v}));
    Bytes distinct(128);
    for (int i = 0; i < 128; ++i)
        distinct[std::size_t(i)] = std::uint8_t(i);
    Bytes want(130);
    want[0] = 0x7F;
    for (int i = 0; i < 127; ++i)
        want[std::size_t(i) + 1] = std::uint8_t(i);
    want[128] = 0x01;
    want[129] = 127;
    EXPECT_EQ(Pack(distinct), want);
}

TEST(PackRunLength, RoundTripsRandomAndAdversarialRows) {
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::vector<Bytes> rows;
    // Going up to 300 passes the 127 limit twice, at 127 and 254, so each kind of remainder after
    // a split run is met.
    for (int run = 1; run <= 300; ++run) { // runs of every length between other bytes
        Bytes r(std::size_t(run) + 3, 7);
        r[0] = 1;
        r[1] = 2;
        r.back() = 3;
        rows.push_back(r);
        rows.push_back(Bytes(std::size_t(run), 9));
    }
    for (int n : {1, 2, 127, 128, 129, 254, 255, 1000, 32767}) {
        Bytes alternating(static_cast<std::size_t>(n)), noise(static_cast<std::size_t>(n)), runs;
        for (int i = 0; i < n; ++i)
            alternating[std::size_t(i)] = i % 2 ? 0xFF : 0x00;
        for (auto& b : noise)
            b = std::uint8_t(random());
        // Starting with nothing left makes the first pass draw a length from 1 to 9 and one of
        // three values. Neighbouring draws may share a value and join into a longer run.
        for (std::uint8_t value = 0, left = 0; int(runs.size()) < n; --left) {
            if (left == 0) {
                left = std::uint8_t(random() % 9 + 1);
                value = std::uint8_t(random() % 3);
            }
            runs.push_back(value);
        }
        rows.push_back(alternating);
        rows.push_back(noise);
        rows.push_back(runs);
    }
    // Each pass above ends by adding alternating, noise and runs, so the last noise row is second
    // from the end. It has to be taken before more rows are added, and copied because growing the
    // vector may move its elements.
    const Bytes noisiest = rows[rows.size() - 2]; // 32767 random bytes
    for (int at = 0; at < 24; ++at) // runs of three to five at every offset within a word
        for (int run = 3; run <= 5; ++run) {
            // The background steps by 37 modulo 256 and doesn't reach 0x42 within 40 bytes, so the
            // run is exactly as long as intended. The last one ends at index 27.
            Bytes r(40);
            for (std::size_t i = 0; i < r.size(); ++i)
                r[i] = std::uint8_t(i * 37 + 11);
            for (int i = 0; i < run; ++i)
                r[std::size_t(at + i)] = 0x42;
            rows.push_back(r);
        }
    for (const Bytes& row : rows) {
        // The exact bytes are compared too, because a row split differently could still unpack
        // correctly.
        EXPECT_EQ(Pack(row), PackByTheRule(row)) << row.size();
        Bytes back;
        ASSERT_TRUE(UnpackRunLength(Pack(row), back)) << row.size();
        EXPECT_EQ(back, row);
    }
    // The worst case stays within its bound: no run at all.
    EXPECT_EQ(Pack(noisiest).size(), 32767u + 259u);
}

TEST(WriteHexData, LinesOfTwoHundredDigitsAndNoEmptyLine) {
    TempDir dir;
    const std::string file = dir.Path("hex.txt");
    Bytes bytes(250);
    for (int i = 0; i < 250; ++i)
        bytes[std::size_t(i)] = std::uint8_t(i * 7);
    char line[kHexLineChars];
    std::FILE* f = std::fopen(file.c_str(), "w");
    // Each call starts its own line: 250 bytes give lines of 100, 100 and 50 bytes. The next
    // call's 100 bytes fill one line exactly and must not add an empty one. The caller's line
    // buffer is reused between calls.
    ASSERT_TRUE(WriteHexData(f, bytes.data(), 250, line));
    ASSERT_TRUE(WriteHexData(f, bytes.data(), 100, line));
    std::fclose(f);
    const Bytes text = ReadBytes(file);
    const std::string s(text.begin(), text.end());
    std::string want;
    auto hex = [&](int from, int to) {
        char d[3];
        for (int i = from; i < to; ++i) {
            std::snprintf(d, sizeof d, "%2.2X", bytes[std::size_t(i)]);
            want += d;
        }
        want += '\n';
    };
    hex(0, 100);
    hex(100, 200);
    hex(200, 250);
    hex(0, 100);
    EXPECT_EQ(s, want);

    std::FILE* full = std::fopen("/dev/full", "w");
    if (full) {
        // Without buffering, the write fails inside WriteHexData. Buffered, this little text could
        // be accepted and the error appear only at fclose.
        std::setvbuf(full, nullptr, _IONBF, 0);
        EXPECT_FALSE(WriteHexData(full, bytes.data(), 250, line));
        std::fclose(full);
    }
}

} // namespace
