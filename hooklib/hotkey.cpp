// The hot-key library: watches one key for the program and, while a
// partial-screen selection runs, turns pointer and key input into the
// selection messages. Everything it knows is in a few words written whole, as
// its hook procedure runs on whatever thread the host delivers input on.
#include "hook/entry_points.h"
#include "hook/messages.h"
#include "hook/selection_input.h"
#include "host/instance.h"

#include <atomic>
#include <type_traits>

// HOOKLIB_VERSION and HOOKLIB_CLAIM come from the build: one library per edition.
#if !defined(HOOKLIB_VERSION) || !defined(HOOKLIB_CLAIM)
#error "build the hook library through hooklib.cmake"
#endif

namespace {

// One program per screen of a display: each edition has a claim of its own.
constexpr const char* kClaimName = HOOKLIB_CLAIM;

std::atomic<std::uint16_t> gKeyCode{0};
std::atomic<std::uintptr_t> gWindow{0};
std::atomic<std::uint32_t> gPartial{0};

} // namespace

#define HOOK_EXPORT __attribute__((visibility("default")))

extern "C" {

HOOK_EXPORT std::int16_t HOTDLLVERSION() {
    return HOOKLIB_VERSION;
}

HOOK_EXPORT std::uint16_t HOTKEYINSTALLED(std::uint16_t request) {
    if (request == kHookClaim) return host::ClaimInstance(kClaimName) ? 1 : 0;
    if (request == kHookRelease) host::ReleaseInstance(kClaimName);
    return 1;
}

HOOK_EXPORT void HOTKEYCODE(std::uint16_t key) {
    gKeyCode.store(key);
}

HOOK_EXPORT void HOTWNDHANDLE(std::uintptr_t window) {
    gWindow.store(window);
}

HOOK_EXPORT void HOTPARTIALSCREEN(std::uint32_t on) {
    gPartial.store(on ? 1 : 0);
}

// Outside selection mode the watched key posts GrabRequest and still reaches
// the window that has the focus. In selection mode the pointer, Enter and Esc
// belong to the selection and reach no other window.
HOOK_EXPORT std::int32_t HOTINPUTHOOKPROC(const host::InputEvent* event, host::PostFunction post) {
    const host::Hwnd window{gWindow.load()};
    if (event == nullptr || post == nullptr || window == host::kNoWindow) return 0;

    if (gPartial.load() == 0) {
        const std::uint16_t key = gKeyCode.load();
        if (event->kind == host::InputKind::KeyDown && key != 0 && event->key == key)
            post(window, GrabRequest, 0, 0);
        return 0;
    }

    return PostSelectionInput(*event, post, window);
}

// The earlier edition's program installs this beside the input hook. Nothing
// the program sends to its own windows concerns the library.
HOOK_EXPORT void HOTSENDMSGHOOKPROC(const host::SentMessage*) {}

} // extern "C"

// The program binds these by name; their types must be the ones it calls through.
static_assert(std::is_same_v<decltype(&HOTDLLVERSION), HotDllVersionFn>);
static_assert(std::is_same_v<decltype(&HOTKEYINSTALLED), HotKeyInstalledFn>);
static_assert(std::is_same_v<decltype(&HOTKEYCODE), HotKeyCodeFn>);
static_assert(std::is_same_v<decltype(&HOTWNDHANDLE), HotWndHandleFn>);
static_assert(std::is_same_v<decltype(&HOTPARTIALSCREEN), HotPartialScreenFn>);
static_assert(std::is_same_v<decltype(&HOTINPUTHOOKPROC), HotInputHookProcFn>);
static_assert(std::is_same_v<decltype(&HOTSENDMSGHOOKPROC), HotSendMsgHookProcFn>);
