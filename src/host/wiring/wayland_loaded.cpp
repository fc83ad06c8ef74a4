// The Wayland backend loaded from its module when a Wayland desktop is opened.
#include "host/module.h"
#include "host/wiring/wayland_desktop.h"

#include <mutex>

namespace host::wiring {

const WaylandDesktop* FindWaylandDesktop(std::string* why) {
    static std::mutex mutex;
    static const WaylandDesktop* desktop = nullptr;
    std::lock_guard lock(mutex);
    if (desktop) return desktop;
    // Loaded once and kept: the services it hands out run its code.
    Hmodule module = kNoModule;
    if (LoadModule(kWaylandModule, &module) == kErrorNone) {
        if (const auto entry =
                reinterpret_cast<WaylandEntryFn>(QueryProcAddress(module, kWaylandEntry)))
            desktop = entry();
        if (desktop) return desktop;
        FreeModule(module);
        *why = "the Wayland backend " + ModuleFileName(kWaylandModule) + " has no entry " +
               kWaylandEntry;
        return nullptr;
    }
    *why = "the Wayland backend " + ModuleFileName(kWaylandModule) +
           " cannot be loaded: " + LastModuleProblem();
    return nullptr;
}

} // namespace host::wiring
