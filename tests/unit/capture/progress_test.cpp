#include "capture/progress.h"
#include "host/bitmap.h"
#include "host/paint.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Fill {
    host::Rect rect;
    host::Rgb colour;
};

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dc = host::OpenMemoryDc();
        ps = host::CreateMemoryPs(dc, 200, 50);
        ASSERT_TRUE(ps);
        host::SetFillRectHandler([this](host::Hps hps, const host::Rect& r, host::Rgb c) {
            EXPECT_EQ(hps, ps);
            fills.push_back({r, c});
        });
        // A strip of 200 pels on a window 50 high: BMP (weight 4) then page segment (8), lUnit 16.
        SaveProgress = SaveProgressRecord{};
        SaveProgress.rclRemaining = {0, 46, 200, 50};
        SaveProgress.rclDone = SaveProgress.rclRemaining;
        SaveProgress.lUnit = 16;
    }
    void TearDown() override {
        host::SetFillRectHandler(nullptr);
        host::DestroyPs(ps);
        host::CloseDc(dc);
    }
    host::Hdc dc;
    host::Hps ps; // the window's space the strip is drawn in
    std::vector<Fill> fills;
};

TEST_F(ProgressTest, EachRowMovesTheBoundaryAndPaintsWhiteThenRed) {
    SaveProgress.lShare = 64;
    for (int n = 0; n < 4; ++n)
        ShowProgress(n, 4, SaveProgress.rclRemaining, SaveProgress.rclDone, SaveProgress.lShare,
                     SaveProgress.lDone, ps);
    ASSERT_EQ(fills.size(), 8u);
    EXPECT_EQ(fills[6].colour, host::kWhite);
    EXPECT_EQ(fills[7].colour, host::kRed);
    EXPECT_EQ(fills[1].rect.right, 200);      // n = 0: nothing white yet
    EXPECT_EQ(fills[7].rect.right, 200 - 48); // n = 3 of 4: 3 * 64 / 4
    EXPECT_EQ(fills[6].rect.left, 152);
    EXPECT_EQ(fills[6].rect.right, 200);

    // The BMP output is done; the page segment owns the next 128 pels.
    SaveProgress.lDone = 64;
    SaveProgress.lShare = 128;
    ShowProgress(1, 2, SaveProgress.rclRemaining, SaveProgress.rclDone, SaveProgress.lShare,
                 SaveProgress.lDone, ps);
    EXPECT_EQ(SaveProgress.rclRemaining.right, 200 - 64 - 64);
}

// A picture of more rows than its share has pels: only the rows that move
// the boundary draw (the first row of the output always does).
TEST_F(ProgressTest, RowsThatLeaveTheBoundaryInPlaceDrawNothing) {
    SaveProgress.lShare = 8;
    for (int n = 0; n < 100; ++n)
        ShowProgress(n, 100, SaveProgress.rclRemaining, SaveProgress.rclDone, SaveProgress.lShare,
                     SaveProgress.lDone, ps);
    // Row 0 at 200, then the boundary steps to 199 ... 193: eight positions.
    ASSERT_EQ(fills.size(), 2u * 8);
    EXPECT_EQ(fills.back().rect.right, 200 - 7);
    EXPECT_EQ(SaveProgress.rclRemaining.right, 200 - 7);
}

TEST_F(ProgressTest, ScaleFollowsTheWindowAndPaintRepaintsTheStrip) {
    SaveProgress.lShare = 64;
    SaveProgress.lDone = 32;
    SaveProgress.rclDone.left = SaveProgress.rclRemaining.right = 100;
    ScaleProgress(400, 80);
    EXPECT_EQ(SaveProgress.lUnit, 32);
    EXPECT_EQ(SaveProgress.lShare, 128);
    EXPECT_EQ(SaveProgress.lDone, 64);
    EXPECT_EQ(SaveProgress.rclRemaining.right, 200);
    EXPECT_EQ(SaveProgress.rclDone.left, 200);
    EXPECT_EQ(SaveProgress.rclDone.right, 400);
    EXPECT_EQ(SaveProgress.rclDone.top, 80);
    EXPECT_EQ(SaveProgress.rclRemaining.bottom, 76);

    PaintProgress(ps);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].colour, host::kWhite);
    EXPECT_EQ(fills[0].rect.left, 200);
    EXPECT_EQ(fills[1].colour, host::kRed);
    EXPECT_EQ(fills[1].rect.right, 200);
}

// The writers' side of the strip: each step moves the boundary in the
// window's presentation space and answers the stop flag.
TEST_F(ProgressTest, AWritersStepDrawsInTheWindowAndAnswersTheStopFlag) {
    std::vector<host::Hps> drawnIn;
    host::SetFillRectHandler([&](host::Hps hps, const host::Rect& r, host::Rgb c) {
        drawnIn.push_back(hps);
        fills.push_back({r, c});
    });
    SaveProgress.lShare = 64;
    StripProgress progress(ps);
    EXPECT_FALSE(progress.Step(1, 4));
    EXPECT_EQ(SaveProgress.rclRemaining.right, 200 - 16);
    EXPECT_FALSE(progress.Stopping());
    bStopSaving = 1;
    EXPECT_TRUE(progress.Stopping());
    EXPECT_TRUE(progress.Step(2, 4));
    bStopSaving = 0;
    EXPECT_EQ(SaveProgress.rclDone.left, 200 - 32);
    EXPECT_EQ(drawnIn, (std::vector<host::Hps>{ps, ps, ps, ps}));
}

TEST_F(ProgressTest, StripNotSetUpIsNotScaled) {
    SaveProgress = SaveProgressRecord{};
    ScaleProgress(400, 80);
    EXPECT_EQ(SaveProgress.rclDone.right, 0);
    EXPECT_EQ(SaveProgress.rclDone.top, 0);
}

TEST(ProgressFlags, StartReadyAndNotStopping) {
    EXPECT_EQ(bReady.load(), 1u);
    EXPECT_EQ(bStopSaving.load(), 0u);
}

// The worker advances while the main thread rescales; the lock keeps each
// change whole (checked under the thread sanitizer).
TEST(ProgressThreads, RowsAndRescalesMeetSafely) {
    SaveProgress = SaveProgressRecord{};
    SaveProgress.rclRemaining = {0, 0, 100, 4};
    SaveProgress.rclDone = SaveProgress.rclRemaining;
    SaveProgress.lShare = 100;
    std::thread worker([] {
        for (int n = 0; n < 2000; ++n)
            ShowProgress(n % 100, 100, SaveProgress.rclRemaining, SaveProgress.rclDone,
                         SaveProgress.lShare, SaveProgress.lDone, host::kNoPs);
    });
    for (int i = 0; i < 2000; ++i)
        ScaleProgress(100 + i % 2, 4);
    worker.join();
    std::lock_guard lock(SaveProgressLock);
    EXPECT_GE(SaveProgress.rclDone.right, 100);
    EXPECT_LE(SaveProgress.rclRemaining.right, SaveProgress.rclDone.right);
}

} // namespace
