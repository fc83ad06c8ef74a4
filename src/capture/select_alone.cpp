// The selection without windows: the one-shot grab loads no hot-key library,
// so an input hook of its own turns the update lock's input into the same
// selection messages, posted to the host's lone queue.
#include "capture/select.h"

#include "capture/selection.h"
#include "hook/selection_input.h"
#include "host/lone_queue.h"

namespace {

std::int32_t SelectionHook(const host::InputEvent* event, host::PostFunction post) {
    return event && post ? PostSelectionInput(*event, post, host::kNoWindow) : 0;
}

} // namespace

std::optional<CaptureRegionRecord> SelectRegionAlone(bool* locked) {
    SelectionInput input;
    input.route = [](bool on) {
        if (on)
            host::InstallInputHook(SelectionHook, host::kNoModule);
        else
            host::ReleaseInputHook(SelectionHook, host::kNoModule);
    };
    input.next = host::GetLoneMessage;
    input.other = [](const host::QueuedMsg&) { return true; };
    input.endOnRelease = true;
    return RunSelection(input, locked);
}
