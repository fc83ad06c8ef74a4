#include "capture/save_worker.h"

#include "capture/progress.h"
#include "host/system.h"
#include "host/thread.h"

#include <condition_variable>
#include <mutex>

namespace {

// The writers keep their big buffers on the heap; the least stack the host
// gives a thread holds the rest.
constexpr std::size_t kWorkerStack = host::kMinThreadStack;

// One save thread, kept from save to save: starting a thread, registering it
// and giving it a message queue for every grab cost more than a small save.
// It takes one job at a time from its slot; the main thread hands a job over
// only while bReady is 0, so the slot never holds two.
struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::unique_ptr<SaveJob> job;
    std::unique_ptr<SaveEvents> events;
    bool quit = false;
    bool lowered = false; // a save has lowered the thread's priority
};
Worker gWorker;
host::Htid gThread = host::kNoThread; // the main thread's alone

void Serve() {
    const host::Hab hab = host::Initialize();
    const host::Hmq hmq = host::CreateMessageQueue(hab);
    for (;;) {
        std::unique_ptr<SaveJob> job;
        std::unique_ptr<SaveEvents> events;
        {
            std::unique_lock lock(gWorker.mutex);
            gWorker.wake.wait(lock, [] { return gWorker.quit || gWorker.job; });
            if (!gWorker.job) break;
            job = std::move(gWorker.job);
            events = std::move(gWorker.events);
            if (LowersPriority(job->settings)) gWorker.lowered = true;
        }
        const SaveOutcome outcome = RunSave(*job, *events, hab, SavePace::Settings);
        bReady = 1;
        events->Ended(outcome);
        // What the save owned goes here, before the next one begins.
        events.reset();
        job.reset();
    }
    host::DestroyMessageQueue(hmq);
    host::Terminate(hab);
}

// Ends the kept thread once its save, if any, is over; serves the thread's
// calls to the main window meanwhile.
void EndThread() {
    if (gThread == host::kNoThread) return;
    {
        std::lock_guard lock(gWorker.mutex);
        gWorker.quit = true;
    }
    gWorker.wake.notify_one();
    host::WaitThread(gThread);
    gThread = host::kNoThread;
    std::lock_guard lock(gWorker.mutex);
    gWorker.quit = false;
    gWorker.lowered = false;
}

} // namespace

bool StartSaveWorker(std::unique_ptr<SaveJob> job, std::unique_ptr<SaveEvents> events) {
    bool lowered = false;
    {
        std::lock_guard lock(gWorker.mutex);
        lowered = gWorker.lowered;
    }
    // A thread whose priority a save lowered cannot serve one at full speed.
    if (lowered && !LowersPriority(job->settings)) EndThread();

    // Cleared here rather than by the worker, so that a close right after the
    // request still stops the save that follows it.
    bStopSaving = 0;
    if (gThread == host::kNoThread) {
        gThread = host::StartThread([] { Serve(); }, kWorkerStack);
        if (gThread == host::kNoThread) return false;
    }
    {
        std::lock_guard lock(gWorker.mutex);
        gWorker.job = std::move(job);
        gWorker.events = std::move(events);
    }
    gWorker.wake.notify_one();
    return true;
}

void StopSaveWorker() {
    if (gThread == host::kNoThread) return;
    bStopSaving = 1;
    EndThread();
}
