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

// CaptureBitmap made again of the region's size (where it is less than the
// screen): the region of it to save, none when it cannot be made.
std::optional<CaptureRegionRecord> OnlyRegion(const CaptureRegionRecord& region,
                                              const Settings& s) {
    if (region.cxRegion != CaptureBitmap.cxScreen || region.cyRegion != CaptureBitmap.cyScreen) {
        DestroyCaptureBitmap();
        ChooseCaptureDepth(region.cxRegion, region.cyRegion, s.b24Bit);
        CreateCaptureBitmap();
        if (!CaptureBitmap.hbmCapture) return std::nullopt;
    }
    return CaptureRegionRecord{0, 0, region.cxRegion - 1, region.cyRegion - 1, region.cxRegion,
                               region.cyRegion};
}

} // namespace

GrabResult GrabAndSave(const Settings& s, SaveEvents& events, const ChooseRegion& choose) {
    GrabResult result;
    if (!CaptureBitmap.hbmCapture) {
        result.stop = GrabStop::NoPicture;
        return result;
    }
    // The region on the screen, and what is saved of the picture.
    std::optional<CaptureRegionRecord> region, saved;
    if (!choose) {
        // The region needs no picture: cut first, its pels alone are copied.
        region = CutRegion(s);
        if (region && !(saved = OnlyRegion(*region, s))) {
            result.stop = GrabStop::NoPicture;
            return result;
        }
        if (region && !TakePicture(s, &*region)) {
            result.stop = GrabStop::Unreadable;
            return result;
        }
    } else {
        if (!TakePicture(s)) {
            result.stop = GrabStop::Unreadable;
            return result;
        }
        saved = region = choose(s);
    }
    if (!region) {
        result.stop = s.Partial.Is(GrabMode::Monitor) ? GrabStop::NoMonitor : GrabStop::NoRegion;
        return result;
    }
    CaptureRegion = *region;
    const std::unique_ptr<SaveJob> job = MakeSaveJob(s, *saved);
    bStopSaving = 0;
    // A one-shot grab is waited for: it goes at its caller's pace.
    result.save = RunSave(*job, events, host::kNoAnchor, SavePace::Caller);
    events.Ended(result.save);
    return result;
}
