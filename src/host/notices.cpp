#include "host/notices.h"

#include "host/files.h"
#include "host/profile.h"

namespace host {
namespace {

// A profile key holds no "=", "]" or line end, and no blanks at its ends.
std::string KeyOf(const std::string& desktop) {
    std::string key;
    for (const char c : desktop)
        key += (c == '=' || c == ']' || c == '[' || c == '\n' || c == '\r' || c == ' ' || c == '\t')
                   ? '_'
                   : c;
    return key.empty() ? "-" : key;
}

} // namespace

std::string StateFilePath() {
    const std::string dir = XdgDirectory("XDG_STATE_HOME", "/.local/state");
    return dir.empty() ? dir : dir + "/glimmet-host.ini";
}

bool FirstNotice(const char* notice, const std::string& desktop) {
    const std::string path = StateFilePath();
    if (path.empty()) return true;
    Profile state;
    OpenProfileAt(state, path);
    const std::string key = KeyOf(desktop);
    std::string told;
    if (QueryProfileText(state, notice, key.c_str(), told) && told == "1") return false;
    if (WriteProfileString(state, notice, key.c_str(), "1")) CloseProfile(state);
    return true;
}

} // namespace host
