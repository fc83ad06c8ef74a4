#include "host/session_key.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace host {

std::string WaylandSessionKey() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display) return "";
    std::string path = display;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        path = std::string(runtime ? runtime : "") + "/" + path;
    }
    // The name alone is the same in every session ("wayland-0"); its place
    // tells them apart, in a few characters however long it is.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : path)
        hash = (hash ^ c) * 16777619u;
    std::string_view name(path);
    name.remove_prefix(name.rfind('/') + 1);
    std::string key = "wayland-";
    for (char c : name.substr(0, 32)) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
        key += plain ? c : '_';
    }
    char tail[10];
    std::snprintf(tail, sizeof tail, "-%08x", hash);
    return key + tail;
}

} // namespace host
