// What every writer test needs: a temporary directory, a progress that keeps
// the steps and can stop the output, and a recorder of boxes.
#pragma once
#include "host/msgbox.h"
#include "tools.h"
#include "writers/picture_view.h"
#include "writers/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

    // One way a file output must fail: what the writer says, with the
    // system's error where there is one.
    struct Failure {
        const char* what;
        PictureView view;
        std::string name;
        long sizeLimit; // as a full disk would stop it; 0: none
        const char* why;
        int error;
    };
    using Write = std::function<WriteResult(const PictureView&, const FileTarget&)>;
    // Each failure is told and leaves nothing in the directory, not even a temporary.
    void ExpectFailures(const std::vector<Failure>& cases, const Write& write) {
        for (const Failure& k : cases) {
            SCOPED_TRACE(k.what);
            WriteResult r;
            {
                std::unique_ptr<FileSizeLimit> full;
                if (k.sizeLimit) full = std::make_unique<FileSizeLimit>(k.sizeLimit);
                r = write(k.view, {k.name.c_str()});
            }
            EXPECT_FALSE(r.ok);
            EXPECT_STREQ(r.what, k.why);
            EXPECT_EQ(r.error, k.error);
            EXPECT_EQ(dir.Names(), std::vector<std::string>{});
        }
    }

    TempDir dir;
    TestProgress progress;
    std::vector<host::BoxRequest> boxes; // every box a writer showed, answered Cancel
};
