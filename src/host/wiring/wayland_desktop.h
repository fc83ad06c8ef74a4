// What opening a Wayland desktop takes of the Wayland backend. The window
// program links the backend; the one-shot grab loads it from a module of its
// own (kWaylandModule) only in a Wayland session, so that a grab on X11 maps
// none of the Wayland, D-Bus and PNG libraries it would never call.
#pragma once
#include "host/clipboard.h"
#include "host/desktop.h"
#include "host/window_pick.h"
#include "host/wiring/x11_lock.h"

#include <memory>
#include <string>

namespace host::wiring {

struct WaylandDesktop {
    // The desktop services; null with *why when the session cannot be served.
    std::shared_ptr<const DesktopServices> (*openServices)(std::string* why);
    void (*installDisplayFormat)();
    // The overlay's update lock, for a process without windows too.
    UpdateLockService (*updateLock)(WatchFunction watch, PostFunction post);
    // A click on the overlay (window_pick.h).
    PickResult (*pickWindow)(Rect* frame, std::string* why);
    // The clipboard served by this process alone (clipboard_server.h).
    void (*serveClipboard)(ClipboardPicture picture, void (*ready)(const std::string& problem));
};

// The module's file is kWaylandModule.so beside the program (or in the
// installed tree's library directory); its one entry point, kWaylandEntry,
// answers its WaylandDesktop. The module binds the few host calls it makes
// to the program's own (which the program exports), so both see one host.
inline constexpr char kWaylandModule[] = "glimsnap-wayland";
inline constexpr char kWaylandEntry[] = "GlimsnapWaylandDesktop";
using WaylandEntryFn = const WaylandDesktop* (*)();

// The backend, linked or loaded; null with *why when it cannot be loaded.
const WaylandDesktop* FindWaylandDesktop(std::string* why);

} // namespace host::wiring
