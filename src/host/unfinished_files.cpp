#include "host/unfinished_files.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace host {
namespace {

// A fixed table with no locks: the removal must work from a handler that may
// interrupt a thread in the middle of marking a file.
enum State : int { kFree, kTaking, kHeld };
struct Slot {
    std::atomic<int> state{kFree};
    char path[4096];
};
constexpr int kSlots = 16;
Slot gSlots[kSlots];

} // namespace

int UnfinishedFile(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n >= sizeof gSlots[0].path) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!gSlots[i].state.compare_exchange_strong(expected, kTaking)) continue;
        std::memcpy(gSlots[i].path, path, n + 1);
        gSlots[i].state.store(kHeld);
        return i;
    }
    return -1;
}

void FinishedFile(int mark) {
    if (mark >= 0 && mark < kSlots) gSlots[mark].state.store(kFree);
}

bool AnyUnfinishedFile() {
    for (const Slot& slot : gSlots)
        if (slot.state.load() == kHeld) return true;
    return false;
}

void RemoveUnfinishedFiles() {
    for (Slot& slot : gSlots)
        if (slot.state.load() == kHeld) unlink(slot.path);
}

void EndWithoutDisplay() {
    const bool any = AnyUnfinishedFile();
    RemoveUnfinishedFiles();
    static constexpr char kEnd[] = "the display went away: ending\n";
    static constexpr char kRemoved[] =
        "the display went away: ending; the files not yet complete were removed\n";
    [[maybe_unused]] const ssize_t n =
        any ? write(2, kRemoved, sizeof kRemoved - 1) : write(2, kEnd, sizeof kEnd - 1);
    _exit(1);
}

} // namespace host
