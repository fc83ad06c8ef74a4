/*
 * Checks how the capture bitmap takes its depth, region and colour table from a simulated display,
 * and how its handles are released. A test installs a display, lets ChooseCaptureDepth fill the
 * globals CaptureBitmap and CaptureRegion, then, if it needs pels or colours, calls
 * CreateCaptureBitmap. That order matters: the creating call takes no arguments and works from
 * what is already set.
 */
#include "capture/capture_bitmap.h"
#include "host/sim/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Blue falls by one per entry, so 256 entries in a row all differ, and none is zero: entry 1 is
// 0x250BFE, entry 255 is 0xDBF500. A table entry left zero or misplaced therefore shows. From
// entry 256 on the colours repeat.
std::vector<host::Rgb> Colours(int n) {
    std::vector<host::Rgb> c;
    for (int i = 0; i < n; ++i)
        c.push_back(
            host::Rgb(0x10000 * ((i * 37) & 255) + 0x100 * ((i * 11) & 255) + (255 - i % 256)));
    return c;
}

class CaptureBitmapTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The record is cleared last because the destroying call needs the handles in it. This
        // also runs after tests that created no bitmap or already destroyed it.
        DestroyCaptureBitmap();
        host::sim::RemoveDisplay();
        CaptureBitmap = CaptureBitmapRecord{};
    }
};

struct DepthCase {
    int displayBits;
    std::uint32_t b24Bit;
    int bitCount;
    std::uint32_t colours;
    const char* suffix;
};

class DepthChoice : public CaptureBitmapTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthChoice, FollowsTheDisplayUnlessTwentyFourBitsAreAsked) {
    const DepthCase c = GetParam();
    host::sim::InstallDisplay(64, 48, c.displayBits,
                              Colours(c.displayBits <= 8 ? 1 << c.displayBits : 256));
    ChooseCaptureDepth(64, 48, c.b24Bit);
    EXPECT_EQ(CaptureBitmap.cBitCount, c.bitCount);
    EXPECT_EQ(CaptureBitmap.lColors, c.colours);
    EXPECT_STREQ(CaptureTitleSuffix(), c.suffix);
    EXPECT_EQ(CaptureRegion.xLeft, 0);
    EXPECT_EQ(CaptureRegion.yBottom, 0);
    // The right and top edges are inclusive: 64 columns from 0 end at 63.
    EXPECT_EQ(CaptureRegion.xRight, 63);
    EXPECT_EQ(CaptureRegion.yTop, 47);
    EXPECT_EQ(CaptureRegion.cxRegion, 64);
    EXPECT_EQ(CaptureRegion.cyRegion, 48);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DepthChoice,
    ::testing::Values(DepthCase{1, 0, 1, 2, ""}, DepthCase{4, 0, 4, 16, ""},
                      DepthCase{8, 0, 8, 256, ""}, DepthCase{24, 0, 24, 1u << 24, "  (24 bit RGB)"},
                      DepthCase{8, 1, 24, 1u << 24, "  (24 bit RGB)"},
                      // a bitmap holds no 16-bit pels: such a display is captured as 24-bit colour
                      DepthCase{16, 0, 24, 1u << 24, "  (24 bit RGB)"}));

TEST_F(CaptureBitmapTest, FourBitDisplayFillsSixteenEntriesAndReadsBackUnchanged) {
    const std::vector<host::Rgb> real = Colours(16);
    host::sim::InstallDisplay(40, 10, 4, real);
    ChooseCaptureDepth(40, 10, 0);
    CreateCaptureBitmap();
    ASSERT_NE(CaptureBitmap.hbmCapture, host::kNoBitmap);
    const host::BitmapHeader& h = CaptureBitmap.bmiCapture.header;
    EXPECT_EQ(h.length, 64u);
    EXPECT_EQ(h.width, 40u);
    EXPECT_EQ(h.height, 10u);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bitCount, 4);
    for (int i = 0; i < 256; ++i) {
        const host::ColourEntry& e = CaptureBitmap.bmiCapture.colours[i];
        const host::Rgb want = i < 16 ? real[i] : 0;
        EXPECT_EQ(host::ToRgb(e), want) << i;
        EXPECT_EQ(e.options, 0);
    }

    // The bottom line as the grab would store it, read back after reads at other depths.
    std::vector<std::uint8_t> line(host::ScanLineBytes(4, 40));
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = std::uint8_t(i * 29 + 3);
    ASSERT_EQ(host::SetScanLines(CaptureBitmap.hpsMemory, 0, 1, line.data(), h), 1);
    std::vector<std::uint8_t> wide(host::ScanLineBytes(24, 40));
    for (int bits : {8, 24}) {
        host::BitmapInfo other{};
        // Copies the header, whose length is 64, and four bytes more; the rest of the table in
        // `other` stays zero. The colour checked below, entry 3, must therefore have been filled
        // in by the query.
        std::memcpy(static_cast<void*>(&other), &CaptureBitmap.bmiCapture, 68);
        other.header.bitCount = std::uint16_t(bits);
        ASSERT_EQ(host::QueryScanLines(CaptureBitmap.hpsMemory, 0, 1, wide.data(), other), 1);
        if (bits == 8) { // 8-bit indices denote the display's colours
            // The low half of a 4-bit byte is its right-hand pel, so the second pel of the line
            // comes from line[0] = 3 and reads back as index 3.
            EXPECT_EQ(wide[1], line[0] & 0x0F);
            const host::ColourEntry& e = other.colours[wide[1]];
            EXPECT_EQ(host::ToRgb(e), real[line[0] & 0x0F]);
        }
    }
    std::vector<std::uint8_t> again(line.size());
    ASSERT_EQ(
        host::QueryScanLines(CaptureBitmap.hpsMemory, 0, 1, again.data(), CaptureBitmap.bmiCapture),
        1);
    EXPECT_EQ(again, line);
}

TEST_F(CaptureBitmapTest, DeepDisplayFillsOnlyTheFirst256Entries) {
    host::sim::InstallDisplay(8, 8, 16, Colours(300));
    ChooseCaptureDepth(8, 8, 0);
    CreateCaptureBitmap();
    EXPECT_EQ(CaptureBitmap.bmiCapture.header.bitCount, 24);
    const host::ColourEntry& last = CaptureBitmap.bmiCapture.colours[255];
    EXPECT_EQ(host::ToRgb(last), Colours(256)[255]);
}

TEST_F(CaptureBitmapTest, DestroyReleasesEveryHandle) {
    host::sim::InstallDisplay(8, 8, 8, Colours(256));
    ChooseCaptureDepth(8, 8, 0);
    CreateCaptureBitmap();
    // Kept aside because destroying resets the handles in the record. That a second release of
    // each copy fails shows the handles were really freed, not just forgotten.
    const host::Hps ps = CaptureBitmap.hpsMemory;
    const host::Hdc dc = CaptureBitmap.hdcMemory;
    DestroyCaptureBitmap();
    EXPECT_EQ(CaptureBitmap.hbmCapture, host::kNoBitmap);
    EXPECT_EQ(CaptureBitmap.hpsMemory, host::kNoPs);
    EXPECT_FALSE(host::DestroyPs(ps)); // already gone
    EXPECT_FALSE(host::CloseDc(dc));
}

} // namespace
