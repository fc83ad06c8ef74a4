#include "capture/save_worker.h"

#include "capture/progress.h"
#include "host/system.h"
#include "host/thread.h"

namespace {

// The writers keep their big buffers on the heap; the least stack the host
// gives a thread holds the rest.
constexpr std::size_t kWorkerStack = host::kMinThreadStack;

// What the worker thread is handed: the job and whom to tell.
struct WorkerStart {
    std::unique_ptr<SaveJob> job;
    std::unique_ptr<SaveEvents> events;
};

host::Htid gWorker = host::kNoThread;

void SaveWorker(void* arg) {
    std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(arg));
    const host::Hab hab = host::Initialize();
    const host::Hmq hmq = host::CreateMessageQueue(hab);
    const SaveOutcome outcome = RunSave(*start->job, *start->events, hab, SavePace::Settings);
    host::DestroyMessageQueue(hmq);
    host::Terminate(hab);
    bReady = 1;
    start->events->Ended(outcome);
}

} // namespace

bool StartSaveWorker(std::unique_ptr<SaveJob> job, std::unique_ptr<SaveEvents> events) {
    // The worker of the last save has set bReady as it ended: it is ending.
    if (gWorker != host::kNoThread) host::WaitThread(gWorker);
    gWorker = host::kNoThread;

    auto start = std::make_unique<WorkerStart>(WorkerStart{std::move(job), std::move(events)});
    // Cleared here rather than by the worker, so that a close right after the
    // request still stops the save that follows it.
    bStopSaving = 0;
    gWorker = host::StartThread(SaveWorker, start.get(), kWorkerStack);
    if (gWorker == host::kNoThread) return false;
    start.release(); // the worker's now
    return true;
}

void StopSaveWorker() {
    if (gWorker == host::kNoThread) return;
    bStopSaving = 1;
    host::WaitThread(gWorker);
    gWorker = host::kNoThread;
}
