// Jobs for the GUI thread from other threads: waited for, posted, and the
// drawings a worker makes outside a paint, which are shown once a frame.
#include "host/qt/core.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace host::qt {
namespace {

struct Job {
    const std::function<void()>* run = nullptr;
    bool done = false;
    std::unique_ptr<std::function<void()>> owned; // a posted job's own function
};
std::mutex gJobMutex;
std::condition_variable gJobDone;
std::deque<Job*> gJobs;
int gWakeFd = -1;

// A worker drawing row by row would otherwise wake the GUI thread and have it
// paint hundreds of times a second, which costs the worker more than its rows
// and shows no more than a frame's worth. Held drawings always come after
// every job already queued (a job from another thread takes them along ahead
// of itself), so they are shown only once the queue is empty.
constexpr int kFrameMs = 16;
enum class Pace {
    Idle,   // nothing held; the next drawing wakes the GUI thread
    Due,    // shown when the queue is next empty
    Waiting // a frame's timer runs; drawings meanwhile wait for it
};
using Drawings = std::vector<std::function<void()>>;
Drawings gDrawings; // under gJobMutex
Pace gPace = Pace::Idle;

void Draw(const Drawings& drawings) {
    for (const auto& draw : drawings)
        draw();
}

// A job that owns its function and itself; nobody waits for it.
Job* OwnedJob(std::function<void()> run) {
    auto* job = new Job;
    job->owned = std::make_unique<std::function<void()>>(std::move(run));
    job->run = job->owned.get();
    return job;
}

void Wake() {
    std::uint64_t one = 1;
    if (write(gWakeFd, &one, sizeof one) < 0) { /* the counter is full: a wake is pending */
    }
}

// Under gJobMutex: the held drawings become a job at the end of the queue.
void QueueHeldDrawings() {
    if (gDrawings.empty()) return;
    Drawings held;
    held.swap(gDrawings);
    gJobs.push_back(OwnedJob([held = std::move(held)] { Draw(held); }));
}

void ShowHeldDrawings();

// Under gJobMutex, on the GUI thread with the queue empty: takes the held
// drawings and times the next frame when there were any.
Drawings TakeHeldDrawings() {
    Drawings taken;
    taken.swap(gDrawings);
    gPace = taken.empty() ? Pace::Idle : Pace::Waiting;
    if (!taken.empty()) QTimer::singleShot(kFrameMs, qApp, ShowHeldDrawings);
    return taken;
}

// A frame has passed: what was drawn meanwhile is shown, unless jobs are
// queued, which go first (the queue shows the drawings once it is empty).
void ShowHeldDrawings() {
    Drawings taken;
    {
        std::lock_guard lock(gJobMutex);
        if (!gJobs.empty()) {
            gPace = Pace::Due;
            return;
        }
        taken = TakeHeldDrawings();
    }
    Draw(taken);
}

void RunJobs() {
    for (;;) {
        Job* job = nullptr;
        Drawings taken;
        {
            std::lock_guard lock(gJobMutex);
            if (gJobs.empty()) {
                if (gPace == Pace::Due) taken = TakeHeldDrawings();
                if (taken.empty()) return;
            } else {
                job = gJobs.front();
                gJobs.pop_front();
            }
        }
        if (!job) {
            Draw(taken);
            continue;
        }
        (*job->run)();
        if (job->owned) {
            delete job;
            continue;
        }
        {
            std::lock_guard lock(gJobMutex);
            job->done = true;
        }
        gJobDone.notify_all();
    }
}

// Under gJobMutex: a job from another thread, behind what it drew before.
void Queue(Job* job) {
    if (!OnGuiThread()) QueueHeldDrawings();
    gJobs.push_back(job);
}

} // namespace

// The GUI thread is woken through an eventfd that a socket notifier watches:
// it fires in whatever event loop the GUI thread is in (modal ones included).
// Waited-for and posted jobs share one queue, so they run in the order given.
void StartJobRunner() {
    if (gWakeFd >= 0) return;
    gWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (gWakeFd < 0) return;
    auto* notifier = new QSocketNotifier(gWakeFd, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        std::uint64_t count = 0;
        if (read(gWakeFd, &count, sizeof count) < 0) { /* already drained */
        }
        RunJobs();
    });
}

void PostOnGui(std::function<void()> run) {
    if (gWakeFd < 0) {
        QMetaObject::invokeMethod(qApp, std::move(run), Qt::QueuedConnection);
        return;
    }
    Job* job = OwnedJob(std::move(run));
    {
        std::lock_guard lock(gJobMutex);
        Queue(job);
    }
    Wake();
}

void PostDrawing(std::function<void()> draw) {
    if (gWakeFd < 0) {
        PostOnGui(std::move(draw));
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(gJobMutex);
        gDrawings.push_back(std::move(draw));
        if (gPace == Pace::Idle) {
            gPace = Pace::Due;
            wake = true;
        }
    }
    if (wake) Wake();
}

void RunOnGui(const std::function<void()>& run) {
    if (gWakeFd < 0) {
        QMetaObject::invokeMethod(
            qApp, [&] { run(); }, Qt::BlockingQueuedConnection);
        return;
    }
    Job job;
    job.run = &run;
    {
        std::lock_guard lock(gJobMutex);
        Queue(&job);
    }
    Wake();
    std::unique_lock lock(gJobMutex);
    gJobDone.wait(lock, [&] { return job.done; });
}

} // namespace host::qt
