#include "capture/grab.h"

#include "capture/progress.h"
#include "host/system.h"

std::unique_ptr<SaveJob> MakeSaveJob(const Settings& s, const CaptureRegionRecord& region) {
    if (!CaptureBitmap.hbmCapture) return nullptr;
    auto job = std::make_unique<SaveJob>();
    job->picture = CurrentPicture();
    job->region = region;
    job->settings = s;
    BuildOutFile(job->settings, job->szOutFile);
    return job;
}

std::string NoMonitorText(const Settings& s) {
    return std::string("no monitor \"") + s.szMonitor + "\" is on the screen; nothing was grabbed";
}

namespace {

bool IsCutRegion(const ChooseRegion& choose) {
    using Cut = std::optional<CaptureRegionRecord> (*)(const Settings&);
    const Cut* cut = choose.target<Cut>();
    return cut && *cut == &CutRegion;
}

} // namespace

GrabResult GrabAndSave(const Settings& s, SaveEvents& events, const ChooseRegion& choose) {
    GrabResult result;
    if (!CaptureBitmap.hbmCapture) {
        result.stop = GrabStop::NoPicture;
        return result;
    }
    const bool cutFirst = IsCutRegion(choose);
    std::optional<CaptureRegionRecord> region;
    if (cutFirst) region = CutRegion(s);
    if (!cutFirst || region) {
        if (!TakePicture(s, region ? &*region : nullptr)) {
            result.stop = GrabStop::Unreadable;
            return result;
        }
        if (!cutFirst) region = choose(s);
    }
    if (!region) {
        result.stop = s.Partial.Is(GrabMode::Monitor) ? GrabStop::NoMonitor : GrabStop::NoRegion;
        return result;
    }
    CaptureRegion = *region;
    const std::unique_ptr<SaveJob> job = MakeSaveJob(s, *region);
    bStopSaving = 0;
    // A one-shot grab is waited for: it goes at its caller's pace.
    result.save = RunSave(*job, events, host::kNoAnchor, SavePace::Caller);
    events.Ended(result.save);
    return result;
}
