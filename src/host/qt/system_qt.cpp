// System values from the X screen, the host's own switches, the task list and
// the broadcast, and the beep.
#include "host/qt/core.h"
#include "host/desktop.h"
#include "host/system.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <mutex>

namespace host::qt {
namespace {

std::once_flag gPrintScreenOnce;
std::atomic<std::int32_t> gPrintScreen{1};

// The whole desktop in device pels, as the desktop reports it; Qt's primary
// screen (one monitor, in scaled units) only where no desktop is installed.
QSize ScreenSize() {
    std::int32_t cx = 0, cy = 0;
    if (QueryScreenSize(&cx, &cy)) return QSize(cx, cy);
    return OnGui([] {
        QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
        return s ? s->geometry().size() : QSize(800, 600);
    });
}

} // namespace

QSize DesktopSizeInQtUnits() {
    const QSize device = ScreenSize();
    QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
    const qreal ratio = s && s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
    return QSize(int(device.width() / ratio), int(device.height() / ratio));
}

} // namespace host::qt

namespace host {

using namespace host::qt;

std::int32_t QuerySystemValue(SystemValue value) {
    switch (value) {
    case SystemValue::ScreenWidth:
        return ScreenSize().width();
    case SystemValue::ScreenHeight:
        return ScreenSize().height();
    case SystemValue::ColourBits:
        return OnGui([] {
            QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
            return s ? s->depth() : 24;
        });
    case SystemValue::PrintScreen:
        std::call_once(gPrintScreenOnce, [] {
            gPrintScreen = QueryHostSetting(kHostControlPanel, "PrintScreen", 1);
        });
        return gPrintScreen;
    }
    return 0;
}

bool SetSystemValue(SystemValue value, std::int32_t setting) {
    if (value != SystemValue::PrintScreen) return false;
    // The desktop of this host has no Print Screen action of its own to switch:
    // the value is kept for this process so that the program reads back what it set.
    std::call_once(gPrintScreenOnce, [] {});
    gPrintScreen = setting;
    return true;
}

Hswitch AddTaskListEntry(Hwnd window, const char* title) {
    // No task list here: the window manager lists top-level windows by their
    // title, so the entry is the window's title.
    if (!IsWindow(window)) return kNoSwitch;
    SetWindowText(window, title);
    // Nothing is ever looked up by the entry: a number of its own will do.
    static std::atomic<std::uintptr_t> last{0};
    return Hswitch{++last};
}

void RemoveTaskListEntry(Hswitch) {}

void BroadcastToFrames(std::uint32_t msg, std::uintptr_t mp1, std::uintptr_t mp2) {
    // Other programs' windows are out of reach; this process's own frames get it.
    OnGui([&] {
        for (Hwnd frame : AllFrames())
            PostMessage(frame, msg, mp1, mp2);
    });
}

} // namespace host
