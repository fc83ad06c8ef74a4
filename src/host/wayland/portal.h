// The screenshot portal (org.freedesktop.portal.Screenshot), for Wayland
// compositors without wlr-screencopy (GNOME, KDE): a non-interactive
// Screenshot call over the session bus, the picture it hands back read from
// its PNG file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host::wayland {

// Whether the session bus has the portal (running or to be started on demand).
bool PortalThere();

// Asks the portal for the whole screen and waits for its answer: the file's
// URI, or false with *why.
bool PortalScreenshot(std::string* uri, std::string* why);

// A picture read from a PNG file: rows top first, 0x00RRGGBB.
struct RgbPicture {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint32_t> pels;
};

// Reads the PNG file a file: URI names; false when it is none or cannot be read.
bool ReadPngFile(const std::string& uri, RgbPicture* out);

} // namespace host::wayland
