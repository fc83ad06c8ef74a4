// The desktop's services on X11 put together with the Qt event loop: the
// screen, pointer and active window from the X11 layer, key presses of the
// whole display delivered to the input hooks on the GUI thread, tones, the
// clipboard, and waiting for threads while the GUI goes on.
#include "host/clipboard.h"
#include "host/desktop.h"
#include "host/input_hook.h"
#include "host/qt/core.h"
#include "host/system.h"
#include "host/thread.h"
#include "host/x11/desktop_x11.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace host::qt {
namespace {

std::unique_ptr<x11::KeyWatcher> gKeys;
std::atomic<bool> gKeysMuted{false};

void DeliverKey(std::uint16_t virtualKey, bool down) {
    if (!gKeysMuted.load()) DeliverDesktopKey(virtualKey, down);
}

void WatchKeys() {
    // Where the server cannot report every key, the program's hot key is the
    // one it must not miss.
    gKeys = x11::KeyWatcher::Open({kVkPrintScreen});
    if (!gKeys) return;
    auto* notifier = new QSocketNotifier(gKeys->Fd(), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [] { gKeys->Drain(DeliverKey); });
    // Events that came with the connection's set-up are already in its queue.
    gKeys->Drain(DeliverKey);
}

QImage ToImage(const ClipboardPicture& p) {
    const int bits = p.bitCount == 24 ? 24 : 8;
    const qsizetype stride = qsizetype(ScanLineBytes(bits, p.width));
    QImage bottomUp(p.lines.data(), p.width, p.height, stride,
                    bits == 24 ? QImage::Format_BGR888 : QImage::Format_Indexed8);
    if (bits == 8) {
        QList<QRgb> table;
        for (Rgb c : p.colours)
            table.push_back(0xFF000000u | c);
        bottomUp.setColorTable(table);
    }
    return bottomUp.mirrored(false, true); // a copy, top row first
}

bool OfferOnClipboard(const ClipboardPicture& p) {
    return OnGui([&] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        if (p.width == 0) {
            clipboard->clear();
            return true;
        }
        const QImage image = ToImage(p);
        if (image.isNull()) return false;
        clipboard->setImage(image);
        return true;
    });
}

} // namespace

void DeliverDesktopKey(std::uint16_t virtualKey, bool down) {
    InputEvent event;
    event.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
    event.key = virtualKey;
    QueryDesktopPointerPos(&event.position);
    DeliverInputEvent(event, &PostMessage);
}

void SetKeyWatcherMuted(bool muted) {
    gKeysMuted.store(muted);
}

void InstallDesktop(bool onX11) {
    SetThreadWaitPump(
        [] {
            if (OnGuiThread())
                ProcessDesktopEvents(true);
            else
                QThread::msleep(1);
        },
        [] {
            if (auto* d = QAbstractEventDispatcher::instance(qApp->thread())) d->wakeUp();
        });
    SetClipboardHandler(OfferOnClipboard);
    if (!onX11) return;
    SetDesktopServices(x11::OpenDesktopServices());
    WatchKeys();
    InstallUpdateLock();
    SetBeepHandler([](std::uint32_t frequency, std::uint32_t ms) { x11::PlayTone(frequency, ms); });
    std::atexit(x11::StopTones);
}

} // namespace host::qt
