#include "host/x11/print_screen_advice.h"

#include <cctype>
#include <string_view>

namespace host::x11 {
namespace {

struct DesktopBinding {
    const char* name; // as XDG_CURRENT_DESKTOP names it, without regard to case
    const char* where;
};

constexpr DesktopBinding kBindings[] = {
    {"XFCE", "Xfce: Settings, Keyboard, Application Shortcuts: remove the shortcut Print."},
    {"GNOME", "GNOME: Settings, Keyboard, View and Customize Shortcuts, Screenshots: set the "
              "shortcut that is Print to Disabled (Backspace)."},
    {"KDE", "KDE Plasma: System Settings, Shortcuts, Spectacle: clear the shortcut Print."},
    {"X-CINNAMON", "Cinnamon: System Settings, Keyboard, Shortcuts, System, Screenshots and "
                   "Recording: clear the shortcut Print."},
    {"MATE", "MATE: Control Center, Keyboard Shortcuts, Desktop, \"Take a screenshot\": click "
             "it and press Backspace."},
};

// Openbox binds Print in its own configuration (Debian's runs scrot on it);
// LXDE's session reads lxde-rc.xml instead, where the same entry stands.
constexpr char kOpenbox[] =
    "Openbox: in ~/.config/openbox/rc.xml (copied from /etc/xdg/openbox/rc.xml where it is "
    "missing), remove the <keybind key=\"Print\"> entry, then run \"openbox --reconfigure\".";

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const DesktopBinding* Known(const char* current) {
    std::string_view list = current ? current : "";
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        const std::string_view name = list.substr(0, end);
        for (const DesktopBinding& b : kBindings)
            if (SameName(name, b.name)) return &b;
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return nullptr;
}

} // namespace

std::string PrintScreenAdvice(const char* currentDesktop, const std::string& windowManager) {
    std::string text = "Another program takes Print Screen as well and acts on each press: a "
                       "binding of the desktop or the window manager, or a screenshot tool. "
                       "This program takes its picture on Print Screen all the same.\n\n"
                       "Where that binding starts another screenshot tool, switch it off so "
                       "that only this program takes the picture:\n";
    const bool openbox = SameName(windowManager, "Openbox");
    if (const DesktopBinding* b = Known(currentDesktop)) {
        text += std::string("\n") + b->where;
    } else if (!openbox) {
        for (const DesktopBinding& b : kBindings)
            text += std::string("\n") + b.where;
    }
    if (openbox || !Known(currentDesktop)) text += std::string("\n") + kOpenbox;
    return text + "\n\nThis is said once on this desktop.";
}

} // namespace host::x11
