// The clipboard of the simulated desktop: it keeps every picture offered to it.
#pragma once
#include "host/clipboard.h"

#include <functional>
#include <vector>

namespace host::sim {

// Runs on the thread that offers a picture, before it is kept; false refuses
// it (the clipboard then does not offer it). A test can hold a save here.
using ClipboardGate = std::function<bool(const ClipboardPicture&)>;

// Installs the recorder as the host's clipboard backend, with an empty record.
void RecordClipboard(ClipboardGate gate = nullptr);
// The pictures offered and taken so far (drops, the empty pictures, left out).
std::vector<ClipboardPicture> ClipboardPictures();

} // namespace host::sim
