// What every writer test needs: a temporary directory, the progress
// arguments, a recorder of the strip's fills and of boxes, and a way to stop the save.
#pragma once
#include "capture/progress.h"
#include "host/msgbox.h"
#include "host/paint.h"
#include "tools.h"

#include <gtest/gtest.h>

class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rclRemaining = {0, 0, 1000, 4};
        rclDone = rclRemaining;
        host::SetFillRectHandler([this](host::Hps, const host::Rect&, host::Rgb c) {
            if (c == host::kRed && ++rows == stopAfterRows) bStopSaving = 1;
        });
        host::SetBoxHandler([this](const host::BoxRequest& r) {
            boxes.push_back(r);
            return std::uint32_t(host::kAnswerCancel);
        });
        bStopSaving = 0;
    }
    void TearDown() override {
        host::SetBoxHandler(nullptr);
        host::SetFillRectHandler(nullptr);
        bStopSaving = 0;
    }

    TempDir dir;
    host::Rect rclRemaining, rclDone;
    std::int32_t lShare = 1000, lDone = 0;
    int rows = 0;           // ShowProgress calls so far (one red fill each)
    int stopAfterRows = -1; // the user stops the save after this many rows
    std::vector<host::BoxRequest> boxes; // every box a writer showed, answered Cancel
};
