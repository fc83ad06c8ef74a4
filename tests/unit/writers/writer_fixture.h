// What every writer test needs: a temporary directory, a progress that keeps
// the steps and can stop the output, and a recorder of boxes.
#pragma once
#include "host/msgbox.h"
#include "tools.h"
#include "writers/picture_view.h"
#include "writers/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

class TestProgress final : public WriteProgress {
  public:
    bool Step(std::int32_t done, std::int32_t total) override {
        steps.emplace_back(done, total);
        if (onStep) onStep();
        if (stopAfter >= 0 && int(steps.size()) >= stopAfter) stopping = true;
        return stopping;
    }
    bool Stopping() override { return stopping; }

    std::vector<std::pair<std::int32_t, std::int32_t>> steps; // done, total
    int stopAfter = -1; // the user stops the output after this many steps
    bool stopping = false;
    std::function<void()> onStep; // what happens meanwhile, at each step
};

class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::SetBoxHandler([this](const host::BoxRequest& r) {
            boxes.push_back(r);
            return std::uint32_t(host::kAnswerCancel);
        });
    }
    void TearDown() override { host::SetBoxHandler(nullptr); }

    // The next output stops after n steps; 0: the stop is asked for before it begins.
    void StopAfter(int n) {
        progress = TestProgress{};
        progress.stopAfter = n;
        progress.stopping = n == 0;
    }
    int Rows() const { return int(progress.steps.size()); }

    TempDir dir;
    TestProgress progress;
    std::vector<host::BoxRequest> boxes; // every box a writer showed, answered Cancel
};
