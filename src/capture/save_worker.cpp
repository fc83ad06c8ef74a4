#include "capture/save_worker.h"

#include "capture/capture_bitmap.h"
#include "capture/error_box.h"
#include "capture/progress.h"
#include "capture/save_outputs.h"
#include "host/clipboard.h"
#include "host/msgbox.h"
#include "host/paint.h"
#include "host/system.h"
#include "host/thread.h"
#include "resources/edition.h"
#include "resources/ids.h"
#include "settings/panel.h"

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

// The window's side of a save: the strip, and a box for a failed output.
class WindowFace final : public SaveFace {
  public:
    explicit WindowFace(const SaveJob& job) : job_(job) {}
    host::Hps ProgressPs() const override { return job_.hpsWindow; }
    host::Hab Anchor() const override { return job_.hab; }
    void Failed(const char* text, const char* title, const std::string&) override {
        ShowErrorBox(host::kDesktop, text, title, 1);
    }
    void Written(const char* file) override { written.emplace_back(file); }

    std::vector<std::string> written; // the files this save has made

  private:
    const SaveJob& job_;
};

// What a stopped save leaves of itself in the earlier edition: nothing. The
// clipboard is emptied and the files it made are deleted.
void RemoveStoppedOutputs(const SaveJob& job, const std::vector<std::string>& files) {
    if (job.settings.bSaveClip && host::OpenClipboard()) {
        host::EmptyClipboard();
        host::CloseClipboard();
    }
    for (const std::string& file : files)
        std::remove(file.c_str());
}

void SetUpStrip(const SaveJob& job, const host::Rect& window) {
    const std::int32_t weights = OutputWeights(job.settings);
    host::Rect remaining{0, window.top - 4, window.right, window.top};
    {
        std::lock_guard lock(SaveProgressLock);
        SaveProgress.rclRemaining = remaining;
        SaveProgress.rclDone = remaining;
        SaveProgress.lUnit = (remaining.right - remaining.left) / weights;
        SaveProgress.lDone = 0;
        SaveProgress.lShare = 0;
    }
    host::FillRect(job.hpsWindow, remaining, host::kRed);
}

void SaveWorker(void* arg) {
    std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(arg));
    const Settings& s = job->settings;
    job->hab = host::Initialize();
    const host::Hmq hmq = host::CreateMessageQueue(job->hab);
    // Both asked for before the panel is disabled: the window's repaint that
    // follows would hold them up.
    job->hpsWindow = host::GetWindowPs(job->hwndMain);
    host::Rect window;
    host::QueryWindowRect(job->hwndMain, &window);
    host::SendMessage(job->hwndMain, SaveWorkerRequest, kSaveDisablePanel);
    SetUpStrip(*job, window);
    const Edition& ed = CurrentEdition();
    if (s.iPriority.Is(Priority::Low)) {
        if (ed.lowIsIdle)
            host::IdleThreadPriority();
        else
            host::LowerThreadPriority();
    }

    WindowFace face(*job);
    std::vector<std::string> words;
    const bool complete = WriteOutputs(s, job->szOutFile, kOutFileSize, false, face, &words);
    host::ReleasePs(job->hpsWindow);
    if (bStopSaving && ed.stopRemovesOutputs) RemoveStoppedOutputs(*job, face.written);
    host::InvalidateWindow(job->hwndMain);

    host::SendMessage(job->hwndMain, SaveWorkerRequest, kSaveEnablePanel);
    if (complete) {
        host::SendMessage(job->hwndMain, SaveWorkerRequest, kSaveAdvanceNumber);
        if (s.Sound) {
            host::Beep(1000, 200);
            host::Beep(1000, 200);
            host::Beep(1000, 400);
        }
    }
    if (complete) RunAfterSaveCommand(s, words);
    host::DestroyMessageQueue(hmq);
    host::Terminate(job->hab);
    bReady = 1;
    host::InvalidateWindow(job->hwndMain);
    host::UpdateWindow(job->hwndMain);
}

} // namespace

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
