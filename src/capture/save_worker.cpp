#include "capture/save_worker.h"

#include "capture/capture_bitmap.h"
#include "capture/error_box.h"
#include "capture/progress.h"
#include "host/msgbox.h"
#include "host/paint.h"
#include "host/process.h"
#include "host/system.h"
#include "host/thread.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/panel.h"
#include "writers/bmp.h"
#include "writers/clip.h"
#include "writers/ps.h"
#include "writers/pseg.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The thread is asked for the small stack the design always used; the host
// gives every thread at least kMinThreadStack, which the writers need.
constexpr std::size_t kWorkerStack = 8192;

// What one save works from: the settings as they were when it was asked for,
// so that nothing done in the window meanwhile changes what it writes.
struct SaveJob {
    host::Hwnd hwndMain = host::kNoWindow;
    Settings settings;
    char szOutFile[kOutFileSize] = "";
    host::Hab hab = host::kNoAnchor;
    host::Hps hpsWindow = host::kNoPs;
};

host::Htid gWorker = host::kNoThread;

struct Output {
    std::uint32_t Settings::*selected;
    std::int32_t weight;
    const char* title;
    const char* text;
    // Writes the region to `file` (null for the clipboard).
    bool (*write)(const SaveJob& job, const char* file);
};

constexpr char kNoMemory[] = "Saving Terminated; probably not enough memory!";
constexpr char kNoDisk[] = "Saving Terminated; probably not enough disk space!";

SaveProgressRecord& P() { return SaveProgress; }

bool WriteClip(const SaveJob& job, const char*) {
    const CaptureRegionRecord& r = CaptureRegion;
    return SaveClip(job.hab, CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture, r.xLeft,
                    r.yBottom, r.cxRegion, r.cyRegion, P().rclRemaining, P().rclDone,
                    P().lShare, P().lDone, job.hpsWindow);
}

bool WriteBmp(const SaveJob& job, const char* file) {
    const CaptureRegionRecord& r = CaptureRegion;
    return SaveBMP(file, CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture, r.xLeft, r.yBottom,
                   r.cxRegion, r.cyRegion, P().rclRemaining, P().rclDone, P().lShare,
                   P().lDone, job.hpsWindow);
}

bool WritePseg(const SaveJob& job, const char* file) {
    const CaptureRegionRecord& r = CaptureRegion;
    const Settings& s = job.settings;
    return SavePSEG(file, CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture, r.xLeft, r.yBottom,
                    r.cxRegion, r.cyRegion, s.dPsegScale, s.sDitherSize, s.sDitherMatrix,
                    s.bPsegInvert, P().rclRemaining, P().rclDone, P().lShare, P().lDone,
                    job.hpsWindow);
}

bool WritePs(const SaveJob& job, const char* file) {
    const CaptureRegionRecord& r = CaptureRegion;
    const Settings& s = job.settings;
    return SavePS(file, CaptureBitmap.hpsMemory, CaptureBitmap.bmiCapture, s.dPSScale, s.bPSFit,
                  s.iPSFormat, s.iPSRotate, s.iPSColor, r.xLeft, r.yBottom, r.cxRegion,
                  r.cyRegion, P().rclRemaining, P().rclDone, P().lShare, P().lDone,
                  job.hpsWindow);
}

// In the order they are written.
constexpr Output kOutputs[] = {
    {&Settings::bSaveClip, 1, "Glimmet SaveClip ERROR", kNoMemory, WriteClip},
    {&Settings::bSaveBMP, 4, "Glimmet SaveBMP ERROR", kNoDisk, WriteBmp},
    {&Settings::bSavePSEG, 8, "Glimmet SavePSEG ERROR", kNoDisk, WritePseg},
    {&Settings::bSavePS, 4, "Glimmet SavePS ERROR", kNoDisk, WritePs},
};
constexpr const Output& kClip = kOutputs[0];
constexpr const Output& kBmp = kOutputs[1];
constexpr const Output& kPs = kOutputs[3];

bool IsPs(const SaveJob& job) {
    return job.settings.iPSFormat == CurrentEdition().idPsFormatPS;
}

// The extension of a file output and the word the after-save command gets.
const char* Extension(const Output& o, const SaveJob& job) {
    if (&o == &kClip) return nullptr;
    if (&o == &kBmp) return ".BMP";
    if (&o == &kPs) return IsPs(job) ? ".PS" : ".EPS";
    return ".PSE";
}

const char* Keyword(const Output& o, const SaveJob& job) {
    if (&o == &kClip) return "CLIP";
    if (&o == &kBmp) return "BMP";
    if (&o == &kPs) return IsPs(job) ? "PS" : "EPS";
    return "PSEG";
}

void SetUpStrip(const SaveJob& job) {
    host::Rect window;
    host::QueryWindowRect(job.hwndMain, &window);
    std::int32_t weights = 0;
    for (const Output& o : kOutputs)
        if (job.settings.*o.selected) weights += o.weight;
    if (weights == 0) weights = 1;
    host::Rect remaining{0, window.top - 4, window.right, window.top};
    {
        std::lock_guard lock(SaveProgressLock);
        P().rclRemaining = remaining;
        P().rclDone = remaining;
        P().lUnit = (remaining.right - remaining.left) / weights;
        P().lDone = 0;
        P().lShare = 0;
    }
    host::FillRect(job.hpsWindow, remaining, host::kRed);
}

void SetShare(std::int32_t weight) {
    std::lock_guard lock(SaveProgressLock);
    P().lShare = P().lUnit * weight;
}

void AddDone(std::int32_t weight) {
    std::lock_guard lock(SaveProgressLock);
    P().lDone += P().lUnit * weight;
}

void SaveWorker(void* arg) {
    std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(arg));
    const Settings& s = job->settings;
    job->hab = host::Initialize();
    const host::Hmq hmq = host::CreateMessageQueue(job->hab);
    host::SendMessage(job->hwndMain, SaveWorkerRequest, kSaveDisablePanel);
    job->hpsWindow = host::GetWindowPs(job->hwndMain);
    SetUpStrip(*job);
    if (s.iPriority == kCmdPriorityLow) host::LowerThreadPriority();

    std::vector<std::string> words{job->szOutFile};
    const std::size_t extensionAt = std::strlen(job->szOutFile);
    for (const Output& o : kOutputs) {
        if (!(s.*o.selected)) continue;
        if (bStopSaving) break;
        if (const char* ext = Extension(o, *job))
            std::snprintf(job->szOutFile + extensionAt, kOutFileSize - extensionAt, "%s", ext);
        SetShare(o.weight);
        if (o.write(*job, Extension(o, *job) ? job->szOutFile : nullptr)) {
            if (&o != &kPs) AddDone(o.weight);
            words.emplace_back(Keyword(o, *job));
        } else {
            ShowErrorBox(host::kDesktop, o.text, o.title, 1);
            bStopSaving = 1;
        }
    }
    host::ReleasePs(job->hpsWindow);
    host::InvalidateWindow(job->hwndMain);

    host::SendMessage(job->hwndMain, SaveWorkerRequest, kSaveEnablePanel);
    const bool complete = bStopSaving == 0;
    if (complete) {
        host::SendMessage(job->hwndMain, SaveWorkerRequest, kSaveAdvanceNumber);
        if (s.Sound) {
            host::Beep(1000, 200);
            host::Beep(1000, 200);
            host::Beep(1000, 400);
        }
    }
    if (complete && s.szCmdFile[0] != '\0') {
        host::RunShellCommand(s.szCmdFile, words);
    }
    host::DestroyMessageQueue(hmq);
    host::Terminate(job->hab);
    bReady = 1;
    host::InvalidateWindow(job->hwndMain);
    host::UpdateWindow(job->hwndMain);
}

} // namespace

void BuildOutFile(const Settings& s, char (&szOutFile)[kOutFileSize]) {
    const std::size_t n = std::strlen(s.szOutPath);
    const char* separator = n > 0 && s.szOutPath[n - 1] != '/' ? "/" : "";
    std::snprintf(szOutFile, kOutFileSize, "%s%s%s", s.szOutPath, separator, s.szOutName);
}

void HandleSaveWorkerRequest(host::Hwnd hwnd, host::MsgParam request) {
    switch (request) {
    case kSaveDisablePanel:
        EnablePanel(0, hwnd);
        break;
    case kSaveEnablePanel:
        EnablePanel(1, hwnd);
        break;
    case kSaveAdvanceNumber:
        AdvanceFileNumber(hwnd);
        break;
    default:
        break;
    }
}

void StartSaveWorker(host::Hwnd hwndMain) {
    // The worker of the last save has set bReady as its last step: it is ending.
    if (gWorker != host::kNoThread) host::WaitThread(gWorker);
    gWorker = host::kNoThread;

    auto job = std::make_unique<SaveJob>();
    job->hwndMain = hwndMain;
    job->settings = CaptureSettings;
    BuildOutFile(job->settings, job->szOutFile);
    // Cleared here rather than by the worker, so that a close right after the
    // request still stops the save that follows it.
    bStopSaving = 0;
    gWorker = host::StartThread(SaveWorker, job.get(), kWorkerStack);
    if (gWorker == host::kNoThread) {
        ShowErrorBox(hwndMain, "Saving not started; the program could not start a thread for it!",
                     "Glimmet Save ERROR", 1);
        bReady = 1;
        return;
    }
    job.release(); // the worker's now
}

void StopSaveWorker() {
    if (gWorker == host::kNoThread) return;
    bStopSaving = 1;
    host::WaitThread(gWorker);
    gWorker = host::kNoThread;
}
