// Handles of windows: records looked up by handle, owned here.
#include "host/qt/core.h"

#include <QFontMetrics>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace host::qt {
namespace {
std::mutex gMutex; // PostMessage asks from other threads whether a window exists
std::map<Hwnd, std::unique_ptr<WindowRec>> gWindows;
Hwnd gNext = 0x10000;
} // namespace

WindowRec* Find(Hwnd window) {
    std::lock_guard lock(gMutex);
    auto it = gWindows.find(window);
    return it == gWindows.end() ? nullptr : it->second.get();
}

WindowRec* FindByWidget(const QWidget* widget) {
    std::lock_guard lock(gMutex);
    for (auto& [h, rec] : gWindows)
        if (rec->widget == widget || (rec->kind == RecKind::Frame && rec->client == widget))
            return rec.get();
    return nullptr;
}

Hwnd Register(WindowRec* rec) {
    std::lock_guard lock(gMutex);
    rec->handle = gNext++;
    gWindows[rec->handle].reset(rec);
    return rec->handle;
}

void Unregister(Hwnd window) {
    std::unique_ptr<WindowRec> doomed;
    {
        std::lock_guard lock(gMutex);
        auto it = gWindows.find(window);
        if (it == gWindows.end()) return;
        doomed = std::move(it->second);
        gWindows.erase(it);
    }
}

std::vector<Hwnd> AllFrames() {
    std::lock_guard lock(gMutex);
    std::vector<Hwnd> out;
    for (auto& [h, rec] : gWindows)
        if (rec->kind == RecKind::Frame) out.push_back(h);
    return out;
}

WindowRec* FrameOf(WindowRec* rec) {
    if (!rec) return nullptr;
    return rec->kind == RecKind::Frame ? rec : Find(rec->parent);
}

WindowRec* Control(Hwnd dialog, std::uint16_t id) {
    WindowRec* frame = Find(dialog);
    if (!frame || frame->kind != RecKind::Frame) return nullptr;
    for (Hwnd h : frame->controls) {
        WindowRec* c = Find(h);
        if (c && c->id == id) return c;
    }
    return nullptr;
}

bool OnGuiThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

namespace {

struct Job {
    const std::function<void()>* run = nullptr;
    bool done = false;
    // A posted job owns its function and itself; nobody waits for it.
    std::unique_ptr<std::function<void()>> owned;
};
std::mutex gJobMutex;
std::condition_variable gJobDone;
std::deque<Job*> gJobs;
int gWakeFd = -1;

void RunJobs() {
    for (;;) {
        Job* job = nullptr;
        {
            std::lock_guard lock(gJobMutex);
            if (gJobs.empty()) return;
            job = gJobs.front();
            gJobs.pop_front();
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

void Wake() {
    std::uint64_t one = 1;
    if (write(gWakeFd, &one, sizeof one) < 0) { /* the counter is full: a wake is pending */
    }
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
    auto* job = new Job;
    job->owned = std::make_unique<std::function<void()>>(std::move(run));
    job->run = job->owned.get();
    {
        std::lock_guard lock(gJobMutex);
        gJobs.push_back(job);
    }
    Wake();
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
        gJobs.push_back(&job);
    }
    Wake();
    std::unique_lock lock(gJobMutex);
    gJobDone.wait(lock, [&] { return job.done; });
}

int DuX(int du) {
    QFontMetrics fm(QApplication::font());
    return du * fm.averageCharWidth() / 4;
}

int DuY(int du) {
    QFontMetrics fm(QApplication::font());
    return du * fm.height() / 8;
}

QString MnemonicText(const char* text) {
    QString in = QString::fromUtf8(text ? text : "");
    QString out;
    out.reserve(in.size() + 2);
    for (QChar c : in) {
        if (c == u'&')
            out += u"&&";
        else if (c == u'~')
            out += u'&';
        else
            out += c;
    }
    return out;
}

} // namespace host::qt

namespace host {

Hwnd WindowFromId(Hwnd parent, std::uint16_t id) {
    return qt::OnGui([&] {
        qt::WindowRec* c = qt::Control(parent, id);
        return c ? c->handle : kNoWindow;
    });
}

std::uint16_t WindowId(Hwnd window) {
    return qt::OnGui([&]() -> std::uint16_t {
        qt::WindowRec* r = qt::Find(window);
        return r ? r->id : 0;
    });
}

bool IsWindow(Hwnd window) {
    return qt::Find(window) != nullptr;
}

} // namespace host
