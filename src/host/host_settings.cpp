// The host's own settings: Linux keeps no logo display time, print-screen
// switch or desktop colour for us, so they live in glimmet-host.ini: the
// user's own, else a system-wide one.
#include "host/module.h"
#include "host/profile.h"
#include "host/system.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace host {
namespace {

constexpr char kFileName[] = "glimmet-host.ini";

bool QueryText(const char* app, const char* key, std::string& value) {
    return QueryHostTextIn(HostSettingsFiles(), app, key, value);
}

// A whole decimal (or, with base 16, hexadecimal) number, blanks around it allowed.
bool ParseNumber(const std::string& text, int base, long* out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, base);
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end) return false;
    *out = v;
    return true;
}

} // namespace

const char* HostSettingsPath() {
    // Looked up each time: tests point XDG_CONFIG_HOME elsewhere.
    thread_local std::string path;
    path = ProfileDirectory() + "/" + kFileName;
    return path.c_str();
}

std::vector<std::string> HostSettingsFiles() {
    std::vector<std::string> files{HostSettingsPath()};
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = dirs && *dirs ? dirs : "/etc/xdg";
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(':', at), list.size());
        const std::string dir = list.substr(at, end - at);
        // Relative entries mean nothing in a list of system directories.
        if (!dir.empty() && dir[0] == '/') files.push_back(dir + "/" + kFileName);
        at = end + 1;
    }
    if (const std::string bin = ExecutableDirectory(); !bin.empty())
        files.push_back(bin + "/../etc/xdg/" + kFileName);
    return files;
}

bool QueryHostTextIn(const std::vector<std::string>& files, const char* app, const char* key,
                     std::string& value) {
    for (const std::string& file : files) {
        Profile profile;
        OpenProfileAt(profile, file.c_str());
        if (QueryProfileText(profile, app, key, value)) return true;
    }
    return false;
}

std::int32_t QueryHostSetting(const char* app, const char* key, std::int32_t missing) {
    return QueryHostSettingIn(HostSettingsFiles(), app, key, missing);
}

std::int32_t QueryHostSettingIn(const std::vector<std::string>& files, const char* app,
                                const char* key, std::int32_t missing) {
    std::string text;
    long v = 0;
    if (!QueryHostTextIn(files, app, key, text) || !ParseNumber(text, 10, &v)) return missing;
    if (v < INT32_MIN || v > INT32_MAX) return missing;
    return static_cast<std::int32_t>(v);
}

Rgb QuerySystemColour(SystemColour colour) {
    switch (colour) {
    case SystemColour::DesktopBackground: {
        std::string text;
        long v = 0;
        if (QueryText(kHostControlPanel, "DesktopBackground", text) && ParseNumber(text, 16, &v) &&
            v >= 0 && v <= 0xFFFFFF)
            return static_cast<Rgb>(v);
        return 0x008080;
    }
    case SystemColour::WindowBackground:
        return 0xEFEFEF;
    case SystemColour::WindowText:
        return 0x000000;
    }
    return 0;
}

} // namespace host
