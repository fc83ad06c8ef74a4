#include "capture/grab.h"

#include "capture/progress.h"
#include "host/system.h"

std::unique_ptr<SaveJob> MakeSaveJob(const Settings& s, const CaptureRegionRecord& region) {
    if (CaptureBitmap.hbmCapture == 0) return nullptr;
    auto job = std::make_unique<SaveJob>();
    job->picture = CurrentPicture();
    job->region = region;
    job->settings = s;
    BuildOutFile(job->settings, job->szOutFile);
    return job;
}

GrabResult GrabAndSave(const Settings& s, SaveEvents& events, const ChooseRegion& choose) {
    GrabResult result;
    if (CaptureBitmap.hbmCapture == 0) {
        result.stop = GrabStop::NoPicture;
    } else if (!TakePicture(s)) {
        result.stop = GrabStop::Unreadable;
    } else if (const std::optional<CaptureRegionRecord> region = choose(s)) {
        CaptureRegion = *region;
        const std::unique_ptr<SaveJob> job = MakeSaveJob(s, *region);
        bStopSaving = 0;
        // A one-shot grab is waited for: it goes at its caller's pace.
        result.save = RunSave(*job, events, host::kNoAnchor, SavePace::Caller);
        events.Ended(result.save);
    } else {
        result.stop = GrabStop::NoRegion;
    }
    return result;
}
