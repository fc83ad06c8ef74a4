// Message queues, one per thread; posting, sending, getting and dispatching.
// The GUI thread's queue is fed by every window; while it waits, Qt's events
// are processed, so sends from other threads (carried over as blocking queued
// calls) and the desktop's input are handled in the meantime.
#include "host/input_hook.h"
#include "host/qt/core.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace host::qt {
namespace {

struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<QueuedMsg> messages;
    Hmq handle = kNoQueue; // while its thread has it created
    ~ThreadQueue();
};

// The created queues by handle. A queue leaves the table when it is
// destroyed or its thread ends, so a handle never outlives its queue.
std::mutex gQueuesMutex;
std::map<Hmq, ThreadQueue*> gQueues;
std::uintptr_t gLastQueue = 0;

ThreadQueue::~ThreadQueue() {
    std::lock_guard lock(gQueuesMutex);
    if (handle) gQueues.erase(handle);
}

ThreadQueue& GuiQueue() {
    static ThreadQueue queue;
    return queue;
}

ThreadQueue& OwnQueue() {
    if (OnGuiThread()) return GuiQueue();
    thread_local ThreadQueue queue;
    return queue;
}

void Push(ThreadQueue& q, const QueuedMsg& m, bool gui) {
    {
        std::lock_guard lock(q.mutex);
        q.messages.push_back(m);
    }
    q.ready.notify_one();
    if (gui && qApp) {
        if (auto* d = QAbstractEventDispatcher::instance(qApp->thread())) d->wakeUp();
    }
}

bool Pop(ThreadQueue& q, QueuedMsg* out) {
    std::lock_guard lock(q.mutex);
    if (q.messages.empty()) return false;
    *out = q.messages.front();
    q.messages.pop_front();
    return true;
}

int gArgc = 1;
char* gArgv[4] = {nullptr, nullptr, nullptr, nullptr};
std::string gProgram, gPlatform, gPlatformOption = "-platform";
std::atomic<std::uintptr_t> gNextAnchor{1};

} // namespace

void ProcessDesktopEvents(bool wait) {
    if (!qApp) return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

bool PostTimer(Hwnd window, std::uint16_t id) {
    ThreadQueue& q = GuiQueue();
    {
        std::lock_guard lock(q.mutex);
        for (const QueuedMsg& m : q.messages)
            if (m.window == window && m.msg == Msg::Timer && LowWord(m.mp1) == id) return true;
    }
    Push(q, QueuedMsg{window, Msg::Timer, id, 0}, true);
    return true;
}

void DropTimerMessages(Hwnd window, std::uint16_t id) {
    ThreadQueue& q = GuiQueue();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.messages, [&](const QueuedMsg& m) {
        return m.window == window && m.msg == Msg::Timer && LowWord(m.mp1) == id;
    });
}

MsgResult CallProc(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    WindowRec* rec = Find(window);
    if (!rec) return 0;
    if (rec->kind == RecKind::Control) return 0; // controls keep no procedure of the program's
    if (!rec->proc) return DefDialogProc(window, msg, mp1, mp2);
    return rec->proc(window, msg, mp1, mp2);
}

} // namespace host::qt

namespace host {

using namespace host::qt;

Hab Initialize() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        wiring::DesktopChoice desktop;
        if (!qApp) {
            desktop = wiring::ChooseDesktop(true);
            std::string why;
            if (!wiring::OpenDesktop(desktop, wiring::ScreenCopies::Many, &why)) {
                std::fprintf(stderr, "%s\n", why.c_str());
                return;
            }
            QFileInfo exe(QStringLiteral("/proc/self/exe"));
            gProgram = exe.exists() ? QFileInfo(exe.symLinkTarget()).fileName().toStdString()
                                    : std::string("glimmet");
            gArgv[0] = gProgram.data();
            if (desktop.windowPlatform) {
                // Told on the command line, not in the environment that the
                // after-save command inherits.
                gPlatform = desktop.windowPlatform;
                gArgv[gArgc++] = gPlatformOption.data();
                gArgv[gArgc++] = gPlatform.data();
            }
            new QApplication(gArgc, gArgv);
            if (desktop.kind != wiring::DesktopKind::None) GuardUnpaintableDisplay();
        }
        StartJobRunner();
        InstallPainter();
        InstallBoxes();
        wiring::StartDesktop(desktop, LentToDesktop());
        started = true;
    });
    // Without a desktop nothing registers: the caller's queue cannot be made.
    return started ? Hab{gNextAnchor++} : kNoAnchor;
}

// A registration holds nothing to give back here; the program ends each
// thread's use of the windows with it, as its design says.
void Terminate(Hab) {}

Hmq CreateMessageQueue(Hab anchor) {
    if (anchor == kNoAnchor) return kNoQueue;
    ThreadQueue& q = OwnQueue();
    std::lock_guard lock(gQueuesMutex);
    if (!q.handle) {
        q.handle = Hmq{++gLastQueue};
        gQueues[q.handle] = &q;
    }
    return q.handle;
}

void DestroyMessageQueue(Hmq queue) {
    std::lock_guard lock(gQueuesMutex); // keeps the queue's thread from ending it meanwhile
    auto it = gQueues.find(queue);
    if (it == gQueues.end()) return;
    ThreadQueue& q = *it->second;
    gQueues.erase(it);
    q.handle = kNoQueue;
    std::lock_guard messages(q.mutex);
    q.messages.clear();
}

bool PeekMessage(QueuedMsg* out) {
    ThreadQueue& q = OwnQueue();
    if (Pop(q, out)) return true;
    if (OnGuiThread()) {
        ProcessDesktopEvents(false);
        return Pop(q, out);
    }
    return false;
}

bool GetMessage(QueuedMsg* out) {
    ThreadQueue& q = OwnQueue();
    if (OnGuiThread()) {
        while (!Pop(q, out))
            ProcessDesktopEvents(true);
    } else {
        std::unique_lock lock(q.mutex);
        q.ready.wait(lock, [&] { return !q.messages.empty(); });
        *out = q.messages.front();
        q.messages.pop_front();
    }
    return out->msg != Msg::Quit;
}

MsgResult DispatchMessage(const QueuedMsg& m) {
    if (m.window == kNoWindow || m.window == kDesktop) return 0;
    return OnGui([&] { return CallProc(m.window, m.msg, m.mp1, m.mp2); });
}

bool PostMessage(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    if (window == kDesktop) {
        PostDesktopInput(msg, mp1);
        return true;
    }
    if (window == kNoWindow) {
        Push(OwnQueue(), QueuedMsg{window, msg, mp1, mp2}, OnGuiThread());
        return true;
    }
    if (!Find(window)) return false;
    Push(GuiQueue(), QueuedMsg{window, msg, mp1, mp2}, true);
    return true;
}

MsgResult SendMessage(Hwnd window, std::uint32_t msg, MsgParam mp1, MsgParam mp2) {
    if (window == kNoWindow || window == kDesktop) return 0;
    DeliverSentMessage({window, msg, mp1, mp2});
    return OnGui([&] { return CallProc(window, msg, mp1, mp2); });
}

void PostQuitMessage() {
    Push(OwnQueue(), QueuedMsg{kNoWindow, Msg::Quit, 0, 0}, OnGuiThread());
}

} // namespace host
