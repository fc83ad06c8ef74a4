#include "capture/progress.h"

#include "host/paint.h"

#include <algorithm>

std::atomic<std::uint32_t> bReady{1};
std::atomic<std::uint32_t> bStopSaving{0};
ProgressStrip SaveProgress;

namespace {
// Fills outside the lock: a fill may wait for the main thread, which may be
// waiting for the lock in Scale.
void FillStrip(host::Hps hps, const host::Rect& done, const host::Rect& remaining) {
    host::FillRect(hps, done, host::kWhite);
    host::FillRect(hps, remaining, host::kRed);
}

std::int32_t Rescale(std::int64_t cx, std::int64_t value, std::int64_t w) {
    return static_cast<std::int32_t>(cx * value / w);
}
} // namespace

void ProgressStrip::Start(const host::Rect& window, std::int32_t weights) {
    const host::Rect strip{0, window.top - 4, window.right, window.top};
    std::lock_guard lock(lock_);
    record_ = SaveProgressRecord{strip, strip, (strip.right - strip.left) / weights, 0, 0};
}

void ProgressStrip::BeginOutput(std::int32_t weight) {
    std::lock_guard lock(lock_);
    record_.lShare = record_.lUnit * weight;
}

void ProgressStrip::EndOutput(std::int32_t weight) {
    std::lock_guard lock(lock_);
    record_.lDone += record_.lUnit * weight;
}

void ProgressStrip::Restart() {
    std::lock_guard lock(lock_);
    record_.lDone = 0;
}

void ProgressStrip::ShowProgress(std::int32_t n, std::int32_t d, host::Hps hpsWindow) {
    host::Rect done, remaining;
    {
        std::lock_guard lock(lock_);
        SaveProgressRecord& p = record_;
        const std::int64_t step = d > 0 ? std::int64_t{n} * p.lShare / d : 0;
        const auto split = static_cast<std::int32_t>(p.rclDone.right - p.lDone - step);
        // Most rows of a large picture leave the boundary where it was; the
        // strip they would draw is the one already shown (a repaint draws it
        // from the record). The first row of an output always draws.
        if (n != 0 && split == p.rclDone.left && split == p.rclRemaining.right) return;
        p.rclDone.left = split;
        p.rclRemaining.right = split;
        done = p.rclDone;
        remaining = p.rclRemaining;
    }
    FillStrip(hpsWindow, done, remaining);
}

void ProgressStrip::Scale(std::int32_t cx, std::int32_t cy) {
    std::lock_guard lock(lock_);
    SaveProgressRecord& p = record_;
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

host::Rect ProgressStrip::Area() const {
    std::lock_guard lock(lock_);
    const host::Rect& d = record_.rclDone;
    const host::Rect& r = record_.rclRemaining;
    return {std::min(d.left, r.left), std::min(d.bottom, r.bottom), std::max(d.right, r.right),
            std::max(d.top, r.top)};
}

void ProgressStrip::Paint(host::Hps hps) const {
    const SaveProgressRecord p = Record();
    FillStrip(hps, p.rclDone, p.rclRemaining);
}

SaveProgressRecord ProgressStrip::Record() const {
    std::lock_guard lock(lock_);
    return record_;
}

bool StripProgress::Step(std::int32_t done, std::int32_t total) {
    strip_.ShowProgress(done, total, hpsWindow_);
    return Stopping();
}
