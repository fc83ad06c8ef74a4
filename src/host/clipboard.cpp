#include "host/clipboard.h"

#include "host/bitmap_store.h"
#include "host/handler_slot.h"

#include <cstring>
#include <mutex>
#include <thread>

namespace host {
namespace {
HandlerSlot<ClipboardHandler> gHandler;
std::mutex gMutex;
bool gHeldElsewhere = false;
bool gOpen = false;
std::thread::id gOpener;

bool OpenedHere() {
    std::lock_guard lock(gMutex);
    return gOpen && gOpener == std::this_thread::get_id();
}
} // namespace

void SetClipboardHandler(ClipboardHandler handler) { gHandler.Set(std::move(handler)); }

void HoldClipboardElsewhere(bool held) {
    std::lock_guard lock(gMutex);
    gHeldElsewhere = held;
}

bool OpenClipboard() {
    std::lock_guard lock(gMutex);
    if (gHeldElsewhere || gOpen) return false;
    gOpen = true;
    gOpener = std::this_thread::get_id();
    return true;
}

void CloseClipboard() {
    std::lock_guard lock(gMutex);
    if (gOpen && gOpener == std::this_thread::get_id()) gOpen = false;
}

bool EmptyClipboard() {
    if (!OpenedHere()) return false;
    if (ClipboardHandler handler = gHandler.Get()) handler(ClipboardPicture{});
    return true;
}

bool SetClipboardBitmap(Hbm bitmap) {
    if (!OpenedHere()) return false;
    ClipboardPicture picture;
    if (!store::TakeUnselected(bitmap, &picture)) return false;
    const ClipboardHandler handler = gHandler.Get();
    // Without a backend nothing offers the picture, but the clipboard has taken it.
    if (handler && !handler(picture)) return false;
    DeleteBitmap(bitmap);
    return true;
}

} // namespace host
