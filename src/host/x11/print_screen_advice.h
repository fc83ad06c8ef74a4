// What the user is told when the desktop's own screenshot tool holds Print
// Screen: the desktops of X11 sessions bind the key in their own settings.
#pragma once
#include <string>

namespace host::x11 {

// `currentDesktop` as XDG_CURRENT_DESKTOP names it (a list with ":"), or null,
// and the window manager's name: the way to switch the binding off on that
// desktop (openbox's besides, under openbox), or on each desktop this knows
// where it is none of them. Worded for whatever holds the key, the user's own
// binding of this program included.
std::string PrintScreenAdvice(const char* currentDesktop, const std::string& windowManager);

} // namespace host::x11
