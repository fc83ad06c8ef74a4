// One grab, in the steps every caller takes in this order: take the picture
// (the pointer drawn in), cut the region, make the job, save. The window takes
// them across its messages, with the selection between the picture and the
// job; the one-shot grab takes them all at once.
#pragma once
#include "capture/save.h"
#include "capture/save_job.h"
#include "capture/take_picture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The job of saving `region` of the picture taken, with the settings and the
// file names as they stand now; none when the capture bitmap is gone (the
// window closed while the grab waited).
std::unique_ptr<SaveJob> MakeSaveJob(const Settings& s, const CaptureRegionRecord& region);

// Why a grab saved nothing.
enum class GrabStop {
    None,       // it was saved (the save's outcome tells how well)
    NoPicture,  // no capture bitmap to copy the screen into
    Unreadable, // the screen could not be read
    NoRegion,   // nothing to save: no active window on the screen, or none chosen
    NoMonitor,  // the monitor chosen is not on the screen
};

struct GrabResult {
    GrabStop stop = GrabStop::None;
    SaveOutcome save;
};

// What a grab of a monitor that is not there tells (the monitor named).
std::string NoMonitorText(const Settings& s);

// How the region is had once the picture is taken; none saves nothing.
using ChooseRegion = std::function<std::optional<CaptureRegionRecord>(const Settings&)>;

// Every step at once on this thread; the region becomes the last grab's and
// the save tells `events`. With no `choose`, the settings' region (the full
// screen, the active window or a monitor, as CutRegion cuts it) needs no
// picture: it is cut first, and CaptureBitmap is made again of its size for
// its pels alone. Otherwise `choose` picks the region of the whole picture.
GrabResult GrabAndSave(const Settings& s, SaveEvents& events, const ChooseRegion& choose = {});
