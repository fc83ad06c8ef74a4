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

// The strip along the top of the main window that shows how far a save is:
// the worker advances it, the main thread repaints and rescales it. Its
// record is read and changed only under its own lock.
class ProgressStrip {
  public:
    // A new save: the strip over the window's top four rows, all red, its
    // width shared out by the outputs' weights.
    void Start(const host::Rect& window, std::int32_t weights);
    // The output about to be written owns `weight` units of the strip.
    void BeginOutput(std::int32_t weight);
    // The output of `weight` units is done.
    void EndOutput(std::int32_t weight);
    // The outputs are written again from the first (under another name).
    void Restart();
    // n of d steps of the current output are done: moves the boundary
    // between white and red and fills both parts in hpsWindow, where it moved.
    void ShowProgress(std::int32_t n, std::int32_t d, host::Hps hpsWindow);
    // The main window changed its size to cx by cy while a save runs.
    void Scale(std::int32_t cx, std::int32_t cy);
    // Repaints the strip (the main window's paint handling, while bReady is 0).
    void Paint(host::Hps hps) const;
    SaveProgressRecord Record() const;
    // Where the strip is drawn: its done and remaining parts together.
    host::Rect Area() const;

  private:
    mutable std::mutex lock_;
    SaveProgressRecord record_;
};
// The strip of the window's saves.
extern ProgressStrip SaveProgress;

// A writer's progress on a strip, drawn in hpsWindow (kNoPs: nowhere); a
// step answers "stop" once bStopSaving is set.
class StripProgress final : public WriteProgress {
  public:
    StripProgress(ProgressStrip& strip, host::Hps hpsWindow)
        : strip_(strip), hpsWindow_(hpsWindow) {}
    bool Step(std::int32_t done, std::int32_t total) override;
    bool Stopping() override { return bStopSaving.load() != 0; }

  private:
    ProgressStrip& strip_;
    host::Hps hpsWindow_;
};
