#include "hook/hook.h"

host::Hmodule hmodHook = host::kNoModule;
HotInputHookProcFn HOTINPUTHOOKPROC = nullptr;
HotSendMsgHookProcFn HOTSENDMSGHOOKPROC = nullptr;
HotPartialScreenFn HOTPARTIALSCREEN = nullptr;
HotKeyCodeFn HOTKEYCODE = nullptr;
HotWndHandleFn HOTWNDHANDLE = nullptr;
HotKeyInstalledFn HOTKEYINSTALLED = nullptr;
HotDllVersionFn HOTDLLVERSION = nullptr;

namespace {

// Stand-ins for missing entry points: version 0 and a refused claim make the
// start-up checks refuse the library; the others do nothing.
std::int32_t NoInputHook(const host::InputEvent*, host::PostFunction) {
    return 0;
}
void NoSendMsgHook(const host::SentMessage*) {}
void NoPartialScreen(std::uint32_t) {}
void NoKeyCode(std::uint16_t) {}
void NoWndHandle(std::uintptr_t) {}
std::uint16_t NoKeyInstalled(std::uint16_t) {
    return 0;
}
std::int16_t NoDllVersion() {
    return 0;
}

template <typename Fn> void Bind(Fn& slot, const char* name, Fn standIn) {
    void* address = host::QueryProcAddress(hmodHook, name);
    slot = address ? reinterpret_cast<Fn>(address) : standIn;
}

void Forget() {
    HOTINPUTHOOKPROC = nullptr;
    HOTSENDMSGHOOKPROC = nullptr;
    HOTPARTIALSCREEN = nullptr;
    HOTKEYCODE = nullptr;
    HOTWNDHANDLE = nullptr;
    HOTKEYINSTALLED = nullptr;
    HOTDLLVERSION = nullptr;
}

} // namespace

std::uint32_t LoadHookLibrary(const char* moduleName) {
    return host::LoadModule(moduleName, &hmodHook);
}

void BindHookEntryPoints(bool sendMsgHook) {
    Bind(HOTINPUTHOOKPROC, "HOTINPUTHOOKPROC", &NoInputHook);
    if (sendMsgHook) Bind(HOTSENDMSGHOOKPROC, "HOTSENDMSGHOOKPROC", &NoSendMsgHook);
    Bind(HOTPARTIALSCREEN, "HOTPARTIALSCREEN", &NoPartialScreen);
    Bind(HOTKEYCODE, "HOTKEYCODE", &NoKeyCode);
    Bind(HOTWNDHANDLE, "HOTWNDHANDLE", &NoWndHandle);
    Bind(HOTKEYINSTALLED, "HOTKEYINSTALLED", &NoKeyInstalled);
    Bind(HOTDLLVERSION, "HOTDLLVERSION", &NoDllVersion);
}

void FreeHookLibrary() {
    host::FreeModule(hmodHook);
    hmodHook = host::kNoModule;
    Forget();
}
