/*
 * Keeps two separate hook lists, one for input events and one for sent messages, each behind its
 * own mutex. Delivery copies the procedures under the lock, then calls them in order with the lock
 * free, so a change made by a running hook counts from the next delivery.
 */
#include "host/input_hook.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace host {
namespace {

// The installed hooks of one kind, in the order installed.
template <typename Proc> class Hooks {
  public:
    bool Install(Proc proc, Hmodule module) {
        // Delivery calls each entry without a null check, so null must be refused here.
        if (proc == nullptr) return false;
        std::lock_guard lock(mutex_);
        // Duplicates are kept: a pair installed twice is called twice per event and needs two
        // releases.
        hooks_.push_back({proc, module});
        return true;
    }
    bool Release(Proc proc, Hmodule module) {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) {
            return h.proc == proc && h.module == module;
        });
        if (it == hooks_.end()) return false;
        // Removes one entry only, and the rest keep their order.
        hooks_.erase(it);
        return true;
    }
    // A copy, so that a hook may install or release hooks while it runs.
    std::vector<Proc> Procs() {
        std::lock_guard lock(mutex_);
        std::vector<Proc> procs;
        for (const Hook& h : hooks_)
            procs.push_back(h.proc);
        return procs;
    }

  private:
    struct Hook {
        Proc proc;
        Hmodule module;
    };
    std::mutex mutex_;
    std::vector<Hook> hooks_;
};

Hooks<InputHookProc> gInputHooks;
Hooks<SendMsgHookProc> gSendMsgHooks;

} // namespace

bool InstallInputHook(InputHookProc proc, Hmodule module) {
    return gInputHooks.Install(proc, module);
}

bool ReleaseInputHook(InputHookProc proc, Hmodule module) {
    return gInputHooks.Release(proc, module);
}

bool DeliverInputEvent(const InputEvent& event, PostFunction post) {
    // The mutex is not recursive; calling hooks under it would deadlock one that installs another.
    for (InputHookProc proc : gInputHooks.Procs())
        if (proc(&event, post) != 0) return true;
    return false;
}

bool InstallSendMsgHook(SendMsgHookProc proc, Hmodule module) {
    return gSendMsgHooks.Install(proc, module);
}

bool ReleaseSendMsgHook(SendMsgHookProc proc, Hmodule module) {
    return gSendMsgHooks.Release(proc, module);
}

int DeliverSentMessage(const SentMessage& message) {
    const std::vector<SendMsgHookProc> procs = gSendMsgHooks.Procs();
    for (SendMsgHookProc proc : procs)
        proc(&message);
    // Counts the copy: if the first of two hooks installs a third, this still returns 2.
    return static_cast<int>(procs.size());
}

} // namespace host
