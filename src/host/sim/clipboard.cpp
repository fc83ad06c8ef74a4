/*
 * Installs a clipboard handler that appends accepted pictures to a list under a mutex, and hands
 * out copies of that list.
 */
#include "host/sim/clipboard.h"

#include <mutex>

namespace host::sim {
namespace {
std::mutex gMutex;
std::vector<ClipboardPicture> gPictures;
} // namespace

void RecordClipboard(ClipboardGate gate) {
    {
        std::lock_guard lock(gMutex);
        gPictures.clear();
    }
    SetClipboardHandler([gate](const ClipboardPicture& picture) {
        if (picture.width == 0) return true;
        // The gate runs without the mutex, so ClipboardPictures still answers while a gate blocks.
        if (gate && !gate(picture)) return false;
        std::lock_guard lock(gMutex);
        gPictures.push_back(picture);
        return true;
    });
}

std::vector<ClipboardPicture> ClipboardPictures() {
    std::lock_guard lock(gMutex);
    return gPictures;
}

} // namespace host::sim
