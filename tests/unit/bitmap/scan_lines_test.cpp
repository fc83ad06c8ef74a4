#include "host/bitmap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A memory bitmap of a given depth whose pel (x, y) holds Value(x, y).
struct MemoryBitmap {
    host::Hdc dc;
    host::Hps ps;
    host::Hbm bm;
    std::int32_t width, height, bits;
    std::vector<host::Rgb> colours;

    static std::uint32_t Value(std::int32_t x, std::int32_t y, std::int32_t bits) {
        const std::uint32_t v = std::uint32_t(x * 7 + y * 13 + x * y);
        return bits == 24 ? (v * 2654435761u) & 0xFFFFFF : v % (1u << bits);
    }

    MemoryBitmap(std::int32_t w, std::int32_t h, std::int32_t b) : width(w), height(h), bits(b) {
        dc = host::OpenMemoryDc();
        ps = host::CreateMemoryPs(dc, w, h);
        host::BitmapHeader header;
        header.width = std::uint32_t(w);
        header.height = std::uint32_t(h);
        header.bitCount = std::uint16_t(b);
        bm = host::CreateBitmap(ps, header);
        host::SelectBitmap(ps, bm);
        if (b <= 8)
            for (std::int32_t i = 0; i < (1 << b); ++i)
                colours.push_back(host::Rgb(i * 0x030507 + 0x102030) & 0xFFFFFF);
        host::LoadColourTable(ps, 0, std::int32_t(colours.size()), colours.data());
        std::vector<std::uint8_t> line(host::ScanLineBytes(b, w));
        for (std::int32_t y = 0; y < h; ++y) {
            std::fill(line.begin(), line.end(), 0);
            for (std::int32_t x = 0; x < w; ++x)
                Put(line.data(), x, Value(x, y, b));
            host::SetScanLines(ps, y, 1, line.data(), header);
        }
    }
    ~MemoryBitmap() {
        host::SelectBitmap(ps, host::kNoBitmap);
        host::DeleteBitmap(bm);
        host::DestroyPs(ps);
        host::CloseDc(dc);
    }
    void Put(std::uint8_t* line, std::int32_t x, std::uint32_t v) const {
        if (bits == 24) {
            line[3 * x] = v & 0xFF;
            line[3 * x + 1] = (v >> 8) & 0xFF;
            line[3 * x + 2] = (v >> 16) & 0xFF;
        } else {
            const int bit = x * bits;
            line[bit / 8] |= std::uint8_t(v << (8 - bits - bit % 8));
        }
    }
    host::Rgb ColourAt(std::int32_t x, std::int32_t y) const {
        const std::uint32_t v = Value(x, y, bits);
        return bits == 24 ? v : colours[v];
    }
};

host::BitmapInfo Ask(std::int32_t bits) {
    host::BitmapInfo info;
    info.header.bitCount = std::uint16_t(bits);
    return info;
}

std::uint32_t IndexAt(const std::uint8_t* line, int bits, int x) {
    const int bit = x * bits;
    return (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

host::Rgb Bgr(const std::uint8_t* p) {
    return host::Rgb(p[2]) << 16 | host::Rgb(p[1]) << 8 | p[0];
}

class ScanLines : public ::testing::TestWithParam<int> {};

TEST_P(ScanLines, OwnDepthGivesEveryPelOfWholeLines) {
    const int bits = GetParam();
    MemoryBitmap m(37, 5, bits); // 37 pels: no depth fills its lines exactly
    host::BitmapInfo info = Ask(bits);
    const std::size_t lineBytes = host::ScanLineBytes(bits, 37);
    std::vector<std::uint8_t> buffer(lineBytes * 5);
    ASSERT_EQ(host::QueryScanLines(m.ps, 0, 5, buffer.data(), info), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::uint8_t* line = buffer.data() + lineBytes * y;
            if (bits == 24)
                EXPECT_EQ(Bgr(line + 3 * x), m.ColourAt(x, y)) << x << "," << y;
            else
                EXPECT_EQ(IndexAt(line, bits, x), MemoryBitmap::Value(x, y, bits)) << x << "," << y;
        }
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            const host::ColourEntry& e = info.colours[i];
            EXPECT_EQ(host::ToRgb(e), m.colours[i]);
        }
    }
}

TEST_P(ScanLines, EightAndTwentyFourBitsFromAnyDepth) {
    const int bits = GetParam();
    MemoryBitmap m(21, 3, bits);
    for (int want : {8, 24}) {
        if (want == 8 && bits == 24) continue;
        host::BitmapInfo info = Ask(want);
        std::memset(static_cast<void*>(info.colours), 0xAA, sizeof info.colours);
        std::vector<std::uint8_t> line(host::ScanLineBytes(want, 21));
        ASSERT_EQ(host::QueryScanLines(m.ps, 2, 1, line.data(), info), 1);
        for (int x = 0; x < 21; ++x) {
            if (want == 24) {
                EXPECT_EQ(Bgr(line.data() + 3 * x), m.ColourAt(x, 2));
            } else {
                const host::ColourEntry& e = info.colours[line[x]];
                EXPECT_EQ(host::ToRgb(e), m.ColourAt(x, 2));
            }
        }
        if (want == 8) { // entries past the bitmap's own colours are zero
            for (int i = 1 << bits; i < 256; ++i)
                EXPECT_EQ(info.colours[i].red | info.colours[i].green | info.colours[i].blue, 0)
                    << i;
        }
    }
}

TEST_P(ScanLines, TwelveByteLayoutGivesTheSameLines) {
    const int bits = GetParam();
    MemoryBitmap m(19, 4, bits);
    host::BitmapInfo info = Ask(bits);
    host::BitmapInfo12 old;
    old.header.bitCount = std::uint16_t(bits);
    std::vector<std::uint8_t> a(host::ScanLineBytes(bits, 19) * 4), b(a.size());
    ASSERT_EQ(host::QueryScanLines(m.ps, 0, 4, a.data(), info), 4);
    ASSERT_EQ(host::QueryScanLines(m.ps, 0, 4, b.data(), old), 4);
    EXPECT_EQ(a, b);
    if (bits <= 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            EXPECT_EQ(old.colours[i].red, info.colours[i].red);
            EXPECT_EQ(old.colours[i].green, info.colours[i].green);
            EXPECT_EQ(old.colours[i].blue, info.colours[i].blue);
        }
    }
}

TEST_P(ScanLines, ReadingNeverChangesTheBitmap) {
    const int bits = GetParam();
    MemoryBitmap m(23, 6, bits);
    host::BitmapInfo own = Ask(bits);
    std::vector<std::uint8_t> before(host::ScanLineBytes(bits, 23) * 6), after(before.size());
    ASSERT_EQ(host::QueryScanLines(m.ps, 0, 6, before.data(), own), 6);
    std::vector<std::uint8_t> scratch(host::ScanLineBytes(24, 23) * 6);
    for (int want : {1, 4, 8, 24}) {
        host::BitmapInfo info = Ask(want);
        host::QueryScanLines(m.ps, 0, 6, scratch.data(), info);
    }
    ASSERT_EQ(host::QueryScanLines(m.ps, 0, 6, after.data(), own), 6);
    EXPECT_EQ(before, after);
}

// Several threads read one bitmap at once (as the threads of a save do) while
// another makes and drops spaces and bitmaps of its own: every line read is
// the bitmap's own.
TEST_P(ScanLines, ThreadsReadAtOnceWhileOthersChangeTheStore) {
    const int bits = GetParam();
    MemoryBitmap m(45, 40, bits);
    std::atomic<bool> reading{true};
    std::thread other([&] {
        while (reading)
            MemoryBitmap scratch(9, 3, bits);
    });
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            host::BitmapInfo info = Ask(24);
            std::vector<std::uint8_t> line(host::ScanLineBytes(24, 45));
            for (int round = 0; round < 20; ++round)
                for (int y = t; y < 40; y += 4) {
                    if (host::QueryScanLines(m.ps, y, 1, line.data(), info) != 1) ++wrong;
                    for (int x = 0; x < 45; ++x)
                        if (Bgr(line.data() + 3 * x) != m.ColourAt(x, y)) ++wrong;
                }
        });
    for (std::thread& r : readers)
        r.join();
    reading = false;
    other.join();
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, ScanLines, ::testing::Values(1, 4, 8, 24));

TEST(ScanLinesRequest, LinesPastTheTopAreNotCopied) {
    MemoryBitmap m(8, 4, 8);
    host::BitmapInfo info = Ask(8);
    std::vector<std::uint8_t> buffer(8 * 4);
    EXPECT_EQ(host::QueryScanLines(m.ps, 2, 10, buffer.data(), info), 2);
    EXPECT_EQ(host::QueryScanLines(m.ps, 4, 1, buffer.data(), info), 0);
    EXPECT_EQ(host::QueryScanLines(m.ps, -1, 1, buffer.data(), info), 0);
}

TEST(ScanLinesRequest, RefusesWhatItCannotDeliver) {
    MemoryBitmap m(8, 2, 24);
    std::vector<std::uint8_t> buffer(64);
    host::BitmapInfo narrow = Ask(8); // no palette to index into
    EXPECT_EQ(host::QueryScanLines(m.ps, 0, 1, buffer.data(), narrow), 0);
    host::BitmapInfo badLength = Ask(24);
    badLength.header.length = 40;
    EXPECT_EQ(host::QueryScanLines(m.ps, 0, 1, buffer.data(), badLength), 0);
    host::BitmapInfo twoPlanes = Ask(24);
    twoPlanes.header.planes = 2;
    EXPECT_EQ(host::QueryScanLines(m.ps, 0, 1, buffer.data(), twoPlanes), 0);
    host::BitmapInfo fine = Ask(24);
    EXPECT_EQ(host::QueryScanLines(host::kNoPs, 0, 1, buffer.data(), fine), 0);
}

TEST(MemoryBitmapLife, SelectedBitmapCannotBeDeletedAndSpacesHoldTheirContext) {
    const host::Hdc dc = host::OpenMemoryDc();
    const host::Hps ps = host::CreateMemoryPs(dc, 4, 4);
    host::BitmapHeader header;
    header.width = header.height = 4;
    header.bitCount = 16; // not a depth a bitmap holds
    EXPECT_EQ(host::CreateBitmap(ps, header), host::kNoBitmap);
    header.bitCount = 8;
    const host::Hbm bm = host::CreateBitmap(ps, header);
    ASSERT_NE(bm, host::kNoBitmap);
    EXPECT_EQ(host::SelectBitmap(ps, bm), host::kNoBitmap);
    EXPECT_FALSE(host::DeleteBitmap(bm));
    EXPECT_FALSE(host::CloseDc(dc));
    EXPECT_EQ(host::SelectBitmap(ps, host::kNoBitmap), bm);
    EXPECT_TRUE(host::DeleteBitmap(bm));
    EXPECT_TRUE(host::DestroyPs(ps));
    EXPECT_TRUE(host::CloseDc(dc));
}

} // namespace
