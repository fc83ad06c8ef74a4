#include "capture/save.h"

#include "capture/progress.h"
#include "capture/save_outputs.h"
#include "host/clipboard.h"
#include "host/paint.h"
#include "host/thread.h"
#include "resources/edition.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

std::string FailureText(const char* text, const char* title, const std::string& reason) {
    return std::string(title) + ": " + text + (reason.empty() ? "" : " (" + reason + ")");
}

namespace {

// The output table's side of the events: where it draws, whose clipboard it
// fills, and the files and the first failure it reports.
class TableFace final : public SaveFace {
  public:
    TableFace(SaveEvents& events, host::Hps strip, host::Hab anchor)
        : events_(events), strip_(strip), anchor_(anchor) {}
    host::Hps ProgressPs() const override { return strip_; }
    host::Hab Anchor() const override { return anchor_; }
    ProgressStrip& Strip() override { return SaveProgress; }
    void Failed(const char* text, const char* title, const std::string& reason) override {
        events_.Failed(text, title, reason);
        if (failure.empty())
            failure = FailureText(text, title, reason);
    }
    void Written(const char* file) override {
        events_.Written(file);
        written.emplace_back(file);
    }

    std::vector<std::string> written; // the files this save has made
    std::string failure;

  private:
    SaveEvents& events_;
    host::Hps strip_;
    host::Hab anchor_;
};

// The job's picture as the writers read it: its region, in the block layout
// this edition's writers are given. Only the pels are read from the bitmap,
// which no grab changes while a save runs.
PictureView ViewOfJob(const SaveJob& job) {
    const CaptureRegionRecord& r = job.region;
    const PictureRegion region{r.xLeft, r.yBottom, r.cxRegion, r.cyRegion};
    if (CurrentEdition().oldBitmapInfo) return ViewOf(job.picture.hps, job.picture.info12, region);
    return ViewOf(job.picture.hps, job.picture.info, region);
}

// The one place the save meets the output table.
bool WriteJobOutputs(const SaveJob& job, SaveFace& face, std::vector<std::string>* words) {
    char szOutFile[kOutFileSize];
    std::memcpy(szOutFile, job.szOutFile, sizeof szOutFile);
    return WriteOutputs(ViewOfJob(job), job.settings, szOutFile, sizeof szOutFile, false, face,
                        words);
}

// What a stopped save leaves of itself in the earlier edition: nothing. The
// clipboard is emptied and the files it made are deleted.
void RemoveStoppedOutputs(const Settings& s, const std::vector<std::string>& files) {
    if (s.bSaveClip && host::OpenClipboard()) {
        host::EmptyClipboard();
        host::CloseClipboard();
    }
    for (const std::string& file : files)
        std::remove(file.c_str());
}

void SetUpStrip(const ProgressPlace& place, const Settings& s) {
    SaveProgress.Start(place.window, OutputWeights(s));
    host::FillRect(place.hps, SaveProgress.Record().rclRemaining, host::kRed);
}

void LowerPriority(const Settings& s) {
    if (!LowersPriority(s)) return;
    if (CurrentEdition().lowIsIdle)
        host::IdleThreadPriority();
    else
        host::LowerThreadPriority();
}

} // namespace

bool LowersPriority(const Settings& s) {
    return s.iPriority.Is(Priority::Low);
}

SaveOutcome RunSave(const SaveJob& job, SaveEvents& events, host::Hab anchor, SavePace pace) {
    const Settings& s = job.settings;
    const ProgressPlace place = events.Started();
    SetUpStrip(place, s);
    if (pace == SavePace::Settings) LowerPriority(s);

    TableFace face(events, place.hps, anchor);
    std::vector<std::string> words;
    SaveOutcome outcome;
    outcome.complete = WriteJobOutputs(job, face, &words);
    outcome.failure = face.failure;
    // A failed output stops the rest by the same flag; that is no stop of the user's.
    outcome.stopped = bStopSaving != 0 && outcome.failure.empty();
    if (bStopSaving && CurrentEdition().stopRemovesOutputs) RemoveStoppedOutputs(s, face.written);
    events.Finished(outcome.complete);
    if (outcome.complete) RunAfterSaveCommand(s, words);
    return outcome;
}
