// The entry points of the hot-key library, bound by name at start-up.
// The library defines them as extern "C" functions with exactly these types.
#pragma once
#include "host/input_hook.h"
#include "host/types.h"
#include <cstdint>

// HOTKEYINSTALLED requests.
inline constexpr std::uint16_t kHookClaim = 1;   // claim the single instance
inline constexpr std::uint16_t kHookRelease = 2; // give the claim back

using HotDllVersionFn = std::int16_t (*)();
using HotKeyInstalledFn = std::uint16_t (*)(std::uint16_t request); // 0: claimed by another
using HotKeyCodeFn = void (*)(std::uint16_t key);
// The window travels as its plain number: the library is bound through C.
using HotWndHandleFn = void (*)(std::uintptr_t window);
using HotPartialScreenFn = void (*)(std::uint32_t on);
using HotInputHookProcFn = host::InputHookProc;
using HotSendMsgHookProcFn = host::SendMsgHookProc; // the earlier edition's seventh
