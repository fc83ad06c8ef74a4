/*
 * Passes each beep's frequency and length to whatever handler the slot holds; an empty slot means
 * silence.
 */
#include "host/system.h"

#include "host/handler_slot.h"

namespace host {
namespace {
HandlerSlot<BeepHandler> gBeep;
} // namespace

void SetBeepHandler(BeepHandler handler) { gBeep.Set(std::move(handler)); }

void Beep(std::uint32_t frequency, std::uint32_t milliseconds) {
    if (BeepHandler handler = gBeep.Get()) handler(frequency, milliseconds);
}

} // namespace host
