// The progress arguments a writer is given, and the step after every row.
#pragma once
#include "capture/progress.h"

struct RowProgress {
    host::Rect& rclRemaining;
    host::Rect& rclDone;
    const std::int32_t& lShare;
    const std::int32_t& lDone;
    host::Hps hpsWindow;

    // Row n of d is written: shows it; true when the save is to stop.
    bool RowDone(std::int32_t n, std::int32_t d) const {
        ShowProgress(n, d, rclRemaining, rclDone, lShare, lDone, hpsWindow);
        return bStopSaving.load() != 0;
    }
};
