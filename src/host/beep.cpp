#include "host/system.h"

#include <mutex>

namespace host {
namespace {
std::mutex gBeepMutex;
BeepHandler gBeep;
} // namespace

void SetBeepHandler(BeepHandler handler) {
    std::lock_guard lock(gBeepMutex);
    gBeep = std::move(handler);
}

void Beep(std::uint32_t frequency, std::uint32_t milliseconds) {
    BeepHandler handler;
    {
        std::lock_guard lock(gBeepMutex);
        handler = gBeep;
    }
    if (handler) handler(frequency, milliseconds);
}

} // namespace host
