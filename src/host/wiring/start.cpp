#include "host/desktop.h"
#include "host/input_hook.h"
#include "host/instance_window.h"
#include "host/notices.h"
#include "host/pointer.h"
#include "host/system.h"
#include "host/thread.h"
#include "host/unfinished_files.h"
#include "host/update_lock.h"
#include "host/wayland/clipboard_wayland.h"
#include "host/wiring/backends.h"
#include "host/wiring/wayland_lock.h"
#include "host/wiring/x11_lock.h"
#include "host/x11/claim_window.h"
#include "host/x11/desktop_x11.h"
#include "host/x11/keys.h"
#include "host/x11/lost_display.h"
#include "host/x11/print_screen_advice.h"
#include "host/x11/window_manager.h"

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdlib>

namespace host::wiring {
namespace {

PostFunction gPost = nullptr;

// Keys of the whole display. While the update lock holds the keyboard, the
// same keys come through its grab and the watcher keeps quiet.
std::unique_ptr<x11::KeyWatcher> gKeys;
std::unique_ptr<FdWatch> gKeysWatch;
std::atomic<bool> gKeysMuted{false};

void WatchX11Keys(const WindowSystem& windows) {
    // Where the server cannot report every key, the program's hot key is the
    // one it must not miss.
    gKeys = x11::KeyWatcher::Open({kVkPrintScreen});
    if (!gKeys) return;
    const auto drain = [] {
        gKeys->Drain([](std::uint16_t key, bool down) {
            if (!gKeysMuted.load()) DeliverDesktopKey(key, down, gPost);
        });
    };
    gKeysWatch = windows.watch(gKeys->Fd(), drain);
    // Events that came with the connection's set-up are already in its queue.
    drain();
}

void StartX11(const WindowSystem& windows) {
    x11::EndWhenDisplayIsLost();
    // Whatever else ends the program, a file it did not finish is no picture.
    std::atexit(RemoveUnfinishedFiles);
    WatchX11Keys(windows);
    SetDesktopPrintScreenAdvice([]() -> std::string {
        if (!gKeys || !gKeys->TakenElsewhere(kVkPrintScreen)) return {};
        const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
        const std::string manager = x11::WindowManagerName();
        // Told once for each desktop the user works on, not at every start.
        const std::string where = desktop && *desktop ? desktop
                                  : !manager.empty()  ? manager
                                                      : "X11";
        if (!FirstNotice("PrintScreenTaken", where)) return {};
        return x11::PrintScreenAdvice(desktop, manager);
    });
    SetInstanceWindowService({
        [native = windows.nativeWindow](const char* name, Hwnd window) {
            const std::uint32_t id = native ? native(window) : 0;
            return id != 0 && x11::PublishClaimWindow(name, id);
        },
        [](const char* name) {
            const std::uint32_t id = x11::ClaimWindow(name);
            return id != 0 && x11::ActivateWindow(id);
        },
    });
    SetUpdateLockService(
        X11UpdateLock(windows.watch, gPost, [](bool held) { gKeysMuted.store(held); }));
    SetPointerServices(X11PointerServices());
    SetBeepHandler([](std::uint32_t frequency, std::uint32_t ms) { x11::PlayTone(frequency, ms); });
    std::atexit(x11::StopTones);
}

// On Wayland the compositor keeps the keys of the whole desktop to itself:
// Print Screen reaches the program through its request channel, bound in the
// compositor to "glimsnap --grab".
std::unique_ptr<wayland::DataControlClipboard> gClipboard;
std::unique_ptr<FdWatch> gClipboardWatch;

void StartWayland(const WindowSystem& windows) {
    std::atexit(RemoveUnfinishedFiles);
    // A program reading the clipboard may go before it has read all.
    std::signal(SIGPIPE, SIG_IGN);
    // Where the compositor has data control the picture is offered whatever
    // window has the focus; the toolkit's clipboard needs its own focused.
    gClipboard = wayland::DataControlClipboard::Open();
    if (gClipboard) {
        gClipboardWatch = windows.watch(gClipboard->Fd(), [] { gClipboard->Drain(); });
        SetClipboardHandler([](const ClipboardPicture& p) { return gClipboard->Offer(p); });
    }
    SetUpdateLockService(WaylandUpdateLock(windows.watch, gPost));
    SetBeepHandler([](std::uint32_t frequency, std::uint32_t ms) { x11::PlayTone(frequency, ms); });
    std::atexit(x11::StopTones);
}

} // namespace

void StartDesktop(const DesktopChoice& desktop, const WindowSystem& windows) {
    gPost = windows.post;
    SetThreadWaitPump(windows.pump, windows.wake);
    SetClipboardHandler(windows.clipboard);
    switch (desktop.kind) {
    case DesktopKind::None:
        break;
    case DesktopKind::X11:
        StartX11(windows);
        break;
    case DesktopKind::Wayland:
        StartWayland(windows);
        break;
    }
    // Said once in a box at start; each grab then says the screen cannot be read.
    if (XWaylandAlone())
        SetDesktopPrintScreenAdvice([] {
            std::string text = kXWaylandAloneText;
            text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
            return text + ".";
        });
}

} // namespace host::wiring
