// The program's side of the hot-key library: the loaded module and its six
// entry points, bound by name.
#pragma once
#include "hook/entry_points.h"
#include "host/module.h"
#include <cstdint>

extern host::Hmodule hmodHook;
extern HotInputHookProcFn HOTINPUTHOOKPROC;
extern HotSendMsgHookProcFn HOTSENDMSGHOOKPROC; // bound only with the send-message hook
extern HotPartialScreenFn HOTPARTIALSCREEN;
extern HotKeyCodeFn HOTKEYCODE;
extern HotWndHandleFn HOTWNDHANDLE;
extern HotKeyInstalledFn HOTKEYINSTALLED;
extern HotDllVersionFn HOTDLLVERSION;

// Loads the library by module name into hmodHook; the host's error code, 0 on success.
std::uint32_t LoadHookLibrary(const char* moduleName);

// Binds the six entry points by name, in a fixed order (a library's missing
// entry point is then always found at the same step), and with sendMsgHook
// the send-message hook second among them. An entry point
// the library lacks is bound to a harmless stand-in, so a damaged library is
// refused by its version or claim instead of crashing.
void BindHookEntryPoints(bool sendMsgHook = false);

// Frees the library and forgets the entry points.
void FreeHookLibrary();
