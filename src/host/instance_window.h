// The window a second start brings up: the holder of an instance claim (see
// instance.h) tells which of its windows the user works with, and a process
// that finds the claim held asks the window manager to activate that window
// (raised, given the focus, restored from an icon). The desktop backend
// installs the service; without it nothing is told or raised.
#pragma once
#include "host/types.h"

#include <functional>

namespace host {

struct InstanceWindowService {
    std::function<bool(const char* name, Hwnd window)> publish;
    std::function<bool(const char* name)> raise;
};
void SetInstanceWindowService(InstanceWindowService service);

// The holder's window for the claim `name`, which this process holds.
bool PublishInstanceWindow(const char* name, Hwnd window);
// False where the holder told no window, or the desktop cannot activate it.
bool RaiseInstanceWindow(const char* name);

} // namespace host
