/*
 * Keeps each tone given to the installed beep handler in one list under a mutex, since beeps and
 * readers may be on different threads; Beeps returns a copy.
 */
#include "host/sim/beeps.h"

#include "host/system.h"

#include <mutex>

namespace host::sim {
namespace {
std::mutex gMutex;
std::vector<Tone> gTones;
} // namespace

void RecordBeeps() {
    {
        std::lock_guard lock(gMutex);
        gTones.clear();
    }
    SetBeepHandler([](std::uint32_t frequency, std::uint32_t milliseconds) {
        std::lock_guard lock(gMutex);
        gTones.push_back({frequency, milliseconds});
    });
}

std::vector<Tone> Beeps() {
    std::lock_guard lock(gMutex);
    return gTones;
}

} // namespace host::sim
