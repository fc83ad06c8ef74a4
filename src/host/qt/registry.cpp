// Handles of windows: records looked up by handle, owned here.
#include "host/qt/core.h"

#include <QFontMetrics>

#include <memory>
#include <mutex>

namespace host::qt {
namespace {
std::mutex gMutex; // PostMessage asks from other threads whether a window exists
std::map<Hwnd, std::unique_ptr<WindowRec>> gWindows;
std::uintptr_t gNext = 0x10000;
} // namespace

// The lock covers the lookup alone. The record still belongs to the table, so the pointer is good
// only until Unregister is called for that handle.
WindowRec* Find(Hwnd window) {
    std::lock_guard lock(gMutex);
    auto it = gWindows.find(window);
    return it == gWindows.end() ? nullptr : it->second.get();
}

// Searches every record in turn. A frame answers for its client widget as well as its own, so an
// event that arrives at either leads to the same record.
WindowRec* FindByWidget(const QWidget* widget) {
    std::lock_guard lock(gMutex);
    for (auto& [h, rec] : gWindows)
        if (rec->widget == widget || (rec->kind == RecKind::Frame && rec->client == widget))
            return rec.get();
    return nullptr;
}

// Takes ownership of the record: from here on the table deletes it, in Unregister. Handles count
// upwards, so one that has been unregistered is not given to a later window.
Hwnd Register(WindowRec* rec) {
    std::lock_guard lock(gMutex);
    rec->handle = Hwnd{gNext++};
    gWindows[rec->handle].reset(rec);
    return rec->handle;
}

void Unregister(Hwnd window) {
    // Declared outside the locked block so that the record is destroyed after the lock is
    // released. The mutex is not recursive: a destructor that came back to Find under it would
    // deadlock.
    std::unique_ptr<WindowRec> doomed;
    {
        std::lock_guard lock(gMutex);
        auto it = gWindows.find(window);
        if (it == gWindows.end()) return;
        doomed = std::move(it->second);
        gWindows.erase(it);
    }
}

// Hands out a copy of the handles, so a caller can loop without the lock. BroadcastToFrames needs
// that, since PostMessage calls Find, which takes the same mutex.
std::vector<Hwnd> AllFrames() {
    std::lock_guard lock(gMutex);
    std::vector<Hwnd> out;
    for (auto& [h, rec] : gWindows)
        if (rec->kind == RecKind::Frame) out.push_back(h);
    return out;
}

// Goes up one step only: the parent of anything that is not a frame is taken as its frame, and is
// null once that parent is unregistered.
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

int DuX(int du) {
    // Four units make one average character width: at 7 pixels, 10 units give 70 / 4 = 17, the
    // fraction dropped.
    QFontMetrics fm(QApplication::font());
    return du * fm.averageCharWidth() / 4;
}

int DuY(int du) {
    // Eight units make one font height: at 16 pixels, 10 units give 160 / 8 = 20.
    QFontMetrics fm(QApplication::font());
    return du * fm.height() / 8;
}

// Turns the tilde mark into Qt's ampersand and doubles real ampersands so that Qt shows them:
// "~Cut & paste" becomes "&Cut && paste". Null text gives an empty string.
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
