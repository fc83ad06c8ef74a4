#include "host/input_hook.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace host {
namespace {

struct Hook {
    InputHookProc proc;
    Hmodule module;
};

std::mutex gHookMutex;
std::vector<Hook> gHooks;

} // namespace

bool InstallInputHook(InputHookProc proc, Hmodule module) {
    if (proc == nullptr) return false;
    std::lock_guard lock(gHookMutex);
    gHooks.push_back({proc, module});
    return true;
}

bool ReleaseInputHook(InputHookProc proc, Hmodule module) {
    std::lock_guard lock(gHookMutex);
    const auto it = std::find_if(gHooks.begin(), gHooks.end(), [&](const Hook& h) {
        return h.proc == proc && h.module == module;
    });
    if (it == gHooks.end()) return false;
    gHooks.erase(it);
    return true;
}

bool DeliverInputEvent(const InputEvent& event, PostFunction post) {
    std::vector<Hook> hooks;
    {
        std::lock_guard lock(gHookMutex);
        hooks = gHooks;
    }
    for (const Hook& hook : hooks)
        if (hook.proc(&event, post) != 0) return true;
    return false;
}

} // namespace host
