#include "capture/capture_bitmap.h"
#include "capture/screen_bands.h"
#include "capture/take_picture.h"
#include "host/sim/desktop.h"
#include "host/sim/display.h"
#include "writers/bmp.h"
#include "writers/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Stops after `rows` steps, as a signal during the save would.
class StopAfter final : public WriteProgress {
  public:
    explicit StopAfter(std::int32_t rows) : rows_(rows) {}
    bool Step(std::int32_t done, std::int32_t) override { return done + 1 >= rows_; }
    bool Stopping() override { return false; }

  private:
    std::int32_t rows_;
};

class ScreenBandsTest : public ::testing::Test {
  protected:
    static constexpr std::int32_t kW = 37, kH = 23; // rows padded, heights prime
    void SetUp() override {
        host::sim::InstallDesktop();
        host::sim::InstallDisplay(kW, kH, 24, {});
        for (std::int32_t y = 0; y < kH; ++y)
            for (std::int32_t x = 0; x < kW; ++x)
                host::sim::SetPel(x, y, std::uint32_t(x * 7919 + y * 104729) & 0xFFFFFF);
        ChooseCaptureDepth(kW, kH, 1);
        CreateCaptureBitmap();
        // One of its own: the test programs run side by side.
        std::string pattern = ::testing::TempDir() + "bands.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        DestroyCaptureBitmap();
        host::sim::RemoveDisplay();
        host::sim::RemoveDesktop();
    }
    // The files the whole picture makes today, BMP and PNG, stopped after
    // `rows` rows when asked.
    std::pair<std::string, std::string> Whole(std::int32_t rows = kH) {
        Settings s{};
        EXPECT_TRUE(TakePicture(s));
        const PictureView view =
            ViewOf(CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture, PictureRegion{0, 0, kW, kH});
        StopAfter bmpStop(rows), pngStop(rows);
        SaveBMP(view, FileTarget{(dir_ + "whole.bmp").c_str()}, bmpStop);
        SavePNG(view, FileTarget{(dir_ + "whole.png").c_str()}, PngOptions{}, pngStop);
        return {Bytes(dir_ + "whole.bmp"), Bytes(dir_ + "whole.png")};
    }
    std::string dir_;
};

TEST_F(ScreenBandsTest, EveryBandHeightMakesTodaysFiles) {
    const auto [bmp, png] = Whole();
    ASSERT_FALSE(bmp.empty());
    ASSERT_FALSE(png.empty());
    const CaptureRegionRecord region{0, 0, kW - 1, kH - 1, kW, kH};
    for (const std::int32_t rows : {1, 2, 5, 22, 23, 24, 100}) {
        for (const BandOrder order : {BandOrder::Up, BandOrder::Down}) {
            SCOPED_TRACE("bands of " + std::to_string(rows) +
                         (order == BandOrder::Up ? " going up" : " going down"));
            const PictureView picture = ViewOf(CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture,
                                               PictureRegion{0, 0, kW, kH});
            const std::string bmpName = dir_ + "bands.bmp", pngName = dir_ + "bands.png";
            auto b = OpenBmpBands({picture, FileTarget{bmpName.c_str()}, order});
            std::unique_ptr<BandWriter> p;
            if (order == BandOrder::Down)
                p = OpenPngBands({picture, FileTarget{pngName.c_str()}, order}, 3);
            std::int32_t seen = 0;
            const BandsRead read = ReadScreenBands(
                Settings{}, region, rows, order, [] { return true; },
                [&](const PictureView& band, std::int32_t low) {
                    EXPECT_EQ(low, order == BandOrder::Up ? seen : kH - seen - band.region.h);
                    seen += band.region.h;
                    return b->Take(band, low) && (!p || p->Take(band, low));
                });
            EXPECT_EQ(read, BandsRead::Done);
            EXPECT_EQ(seen, kH);
            EXPECT_TRUE(b->End(false).ok);
            EXPECT_EQ(Bytes(bmpName), bmp);
            if (p) {
                EXPECT_TRUE(p->End(false).ok);
                EXPECT_EQ(Bytes(pngName), png);
            }
        }
    }
}

TEST_F(ScreenBandsTest, AStopMidwayLeavesWhatTheWholeWriterLeaves) {
    const std::string bmp = Whole(8).first; // bands of 4: stopped after two
    const CaptureRegionRecord region{0, 0, kW - 1, kH - 1, kW, kH};
    const PictureView picture =
        ViewOf(CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture, PictureRegion{0, 0, kW, kH});
    const std::string name = dir_ + "stopped.bmp";
    auto b = OpenBmpBands({picture, FileTarget{name.c_str()}, BandOrder::Up});
    int bands = 0;
    const BandsRead read = ReadScreenBands(
        Settings{}, region, 4, BandOrder::Up, [] { return true; },
        [&](const PictureView& band, std::int32_t low) {
            return b->Take(band, low) && ++bands < 2;
        });
    EXPECT_EQ(read, BandsRead::Stopped);
    const WriteResult r = b->End(true);
    EXPECT_TRUE(r.ok && r.stopped);
    EXPECT_EQ(Bytes(name), bmp);
}

} // namespace
