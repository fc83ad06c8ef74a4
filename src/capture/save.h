// The save: writes a job's region to every output its settings select, with
// the progress strip, the priority, the stopped save's clean-up and the
// after-save command, telling its events as it goes.
#pragma once
#include "capture/save_job.h"
#include "host/types.h"

// Whose pace a save goes at: the settings' priority, for a save in the
// background of the window; the caller's own, for a grab the caller waits for.
enum class SavePace { Settings, Caller };

// Whether a save at the settings' pace lowers its thread's priority, which
// the thread then keeps: Linux lets no thread raise it again.
bool LowersPriority(const Settings& s);

// Runs the save of `job` on this thread. `anchor` is the thread's
// registration, which the clipboard is written under.
SaveOutcome RunSave(const SaveJob& job, SaveEvents& events, host::Hab anchor, SavePace pace);
