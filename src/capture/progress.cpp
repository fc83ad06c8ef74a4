#include "capture/progress.h"

#include "host/paint.h"

std::atomic<std::uint32_t> bReady{1};
std::atomic<std::uint32_t> bStopSaving{0};
SaveProgressRecord SaveProgress;
std::mutex SaveProgressLock;

namespace {
// Fills outside the lock: a fill may wait for the main thread, which may be
// waiting for the lock in ScaleProgress.
void FillStrip(host::Hps hps, const host::Rect& done, const host::Rect& remaining) {
    host::FillRect(hps, done, host::kWhite);
    host::FillRect(hps, remaining, host::kRed);
}

std::int32_t Rescale(std::int64_t cx, std::int64_t value, std::int64_t w) {
    return static_cast<std::int32_t>(cx * value / w);
}
} // namespace

void ShowProgress(std::int32_t n, std::int32_t d, host::Rect& rclRemaining, host::Rect& rclDone,
                  const std::int32_t& lShare, const std::int32_t& lDone, host::Hps hpsWindow) {
    host::Rect done, remaining;
    {
        std::lock_guard lock(SaveProgressLock);
        const std::int64_t step = d > 0 ? std::int64_t{n} * lShare / d : 0;
        const auto split = static_cast<std::int32_t>(rclDone.right - lDone - step);
        // Most rows of a large picture leave the boundary where it was; the
        // strip they would draw is the one already shown (a repaint draws it
        // from the record). The first row of an output always draws.
        if (n != 0 && split == rclDone.left && split == rclRemaining.right) return;
        rclDone.left = split;
        rclRemaining.right = split;
        done = rclDone;
        remaining = rclRemaining;
    }
    FillStrip(hpsWindow, done, remaining);
}

bool StripProgress::Step(std::int32_t done, std::int32_t total) {
    ShowProgress(done, total, SaveProgress.rclRemaining, SaveProgress.rclDone, SaveProgress.lShare,
                 SaveProgress.lDone, hpsWindow_);
    return Stopping();
}

void ScaleProgress(std::int32_t cx, std::int32_t cy) {
    std::lock_guard lock(SaveProgressLock);
    SaveProgressRecord& p = SaveProgress;
    const std::int32_t w = p.rclDone.right;
    if (w == 0) return;
    p.lDone = Rescale(cx, p.lDone, w);
    p.lShare = Rescale(cx, p.lShare, w);
    p.lUnit = Rescale(cx, p.lUnit, w);
    p.rclDone.left = p.rclRemaining.right = Rescale(cx, p.rclRemaining.right, w);
    p.rclDone.right = cx;
    p.rclDone.top = p.rclRemaining.top = cy;
    p.rclDone.bottom = p.rclRemaining.bottom = cy - 4;
}

void PaintProgress(host::Hps hps) {
    host::Rect done, remaining;
    {
        std::lock_guard lock(SaveProgressLock);
        done = SaveProgress.rclDone;
        remaining = SaveProgress.rclRemaining;
    }
    FillStrip(hps, done, remaining);
}
