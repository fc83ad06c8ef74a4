// The save progress strip and the two flags that saving shares between the
// main thread and the save worker.
#pragma once
#include "host/types.h"
#include "writers/writer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// 1: no grab or save in progress. Cleared by a grab, set again when the save ends.
extern std::atomic<std::uint32_t> bReady;
// 1: stop saving at the next row (the user's Stop Saving, or a failed output).
extern std::atomic<std::uint32_t> bStopSaving;

struct SaveProgressRecord {
    host::Rect rclRemaining; // still to do, red
    host::Rect rclDone;      // done, white
    std::int32_t lUnit = 0;  // strip pels per unit of output weight
    std::int32_t lShare = 0; // pels of the output being written
    std::int32_t lDone = 0;  // pels of the outputs already finished
};
extern SaveProgressRecord SaveProgress;
// Guards SaveProgress: the worker advances it, the main thread repaints and rescales it.
extern std::mutex SaveProgressLock;

// n of d steps of the current output are done: moves the boundary between
// white and red and fills both parts in hpsWindow.
void ShowProgress(std::int32_t n, std::int32_t d, host::Rect& rclRemaining, host::Rect& rclDone,
                  const std::int32_t& lShare, const std::int32_t& lDone, host::Hps hpsWindow);

// A writer's progress on the strip of the output being written, drawn in
// hpsWindow (kNoPs: nowhere); a step answers "stop" once bStopSaving is set.
class StripProgress final : public WriteProgress {
  public:
    explicit StripProgress(host::Hps hpsWindow) : hpsWindow_(hpsWindow) {}
    bool Step(std::int32_t done, std::int32_t total) override;
    bool Stopping() override { return bStopSaving.load() != 0; }

  private:
    host::Hps hpsWindow_;
};

// The main window changed its size to cx by cy while a save runs.
void ScaleProgress(std::int32_t cx, std::int32_t cy);

// Repaints the strip (the main window's paint handling, while bReady is 0).
void PaintProgress(host::Hps hps);
