// System values, the host's own settings, and sounds.
//
// Linux has no host profile with a logo display time or a print-screen switch,
// so the host keeps them in an INI file of its own: glimmet-host.ini in
// $XDG_CONFIG_HOME (default ~/.config), section [ControlPanel]:
//   LogoDisplayTime=<milliseconds>   start-up logo time; missing: -1 (stays until closed)
//   PrintScreen=<0|1>                the desktop's own Print Screen action (default 1)
//   DesktopBackground=<RRGGBB>       the desktop background colour (default 008080)
// and, section [glimsnap], profile keys whose values a start without a profile
// and the Defaults command take instead of the built-in ones.
// The file is only read; SetSystemValue changes the value for this process.
#pragma once
#include "host/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

enum class SystemValue : std::uint16_t {
    ScreenWidth = 20,  // pels
    ScreenHeight = 21, // pels
    ColourBits = 22,   // bits per pel of the display
    PrintScreen = 97,  // 1: the desktop's own Print Screen action is on
};

std::int32_t QuerySystemValue(SystemValue value);
bool SetSystemValue(SystemValue value, std::int32_t setting);

enum class SystemColour : std::uint16_t {
    DesktopBackground = 1,
    WindowBackground = 2,
    WindowText = 3,
};
Rgb QuerySystemColour(SystemColour colour);

// An integer of the host's own settings, `missing` when no file holds the key.
inline constexpr const char* kHostControlPanel = "ControlPanel";
std::int32_t QueryHostSetting(const char* app, const char* key, std::int32_t missing);
// The user's own file of them, which Print Screen's switch is written to.
const char* HostSettingsPath();
// The files QueryHostSetting reads, the first that holds a key winning: the
// user's own, the system-wide ones ($XDG_CONFIG_DIRS, else /etc/xdg), and the
// one the program's install or build tree carries (etc/xdg beside its bin/).
std::vector<std::string> HostSettingsFiles();
std::int32_t QueryHostSettingIn(const std::vector<std::string>& files, const char* app,
                                const char* key, std::int32_t missing);
// The whole text of a key from the first of files that holds it; false when
// none does.
bool QueryHostTextIn(const std::vector<std::string>& files, const char* app, const char* key,
                     std::string& value);

// A tone; returns at once when there is nothing to play it on. The windowing
// backend installs the player; tests may install a recorder.
void Beep(std::uint32_t frequency, std::uint32_t milliseconds);
using BeepHandler = std::function<void(std::uint32_t frequency, std::uint32_t milliseconds)>;
void SetBeepHandler(BeepHandler handler);

// Where a desktop service has no Linux counterpart the host does the nearest
// sound thing:
// the task-list entry becomes the window's title and class (the window manager's
// own list shows it); removing it does nothing.
using Hswitch = Handle<struct SwitchTag>;
inline constexpr Hswitch kNoSwitch{};
Hswitch AddTaskListEntry(Hwnd window, const char* title);
void RemoveTaskListEntry(Hswitch entry);
// Broadcasting a message to every frame window of the desktop: there is no way
// to reach other programs' windows, so it reaches this process's own frames.
void BroadcastToFrames(std::uint32_t msg, std::uintptr_t mp1, std::uintptr_t mp2);

} // namespace host
