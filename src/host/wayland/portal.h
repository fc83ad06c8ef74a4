// The screenshot portal (org.freedesktop.portal.Screenshot), for Wayland
// compositors without wlr-screencopy (GNOME, KDE): a Screenshot call over the
// session bus, non-interactive for the whole screen or interactive where the
// portal's dialog is the selection, the picture it hands back read from its
// PNG file.
#pragma once
#include "host/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host::wayland {

// Whether the session bus has the portal (running or to be started on demand).
bool PortalThere();

// Whether the session's portal draws the pointer into every screenshot, as
// KDE's does (the portal has no word for it).
bool PortalDrawsPointer();

enum class PortalAnswer {
    Taken,     // *uri names the picture's file
    Cancelled, // the user cancelled the portal's dialog
    Failed,    // *why tells why
};

// Asks the portal for a screenshot and waits for its answer: the whole screen,
// or with `interactive` what the user chooses in the portal's own dialog (in
// which a cancel is the user's answer; elsewhere it is a failure).
PortalAnswer PortalScreenshot(bool interactive, std::string* uri, std::string* why);

// A picture read from a PNG file: rows top first, 0x00RRGGBB.
struct RgbPicture {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint32_t> pels;
};

// Reads the PNG file a file: URI names, then removes it where it is the
// portal's own (RemoveHandedFile, `keepDir` the user's output directory);
// false when it is none or cannot be read.
bool ReadPngFile(const std::string& uri, const std::string& keepDir, RgbPicture* out);

// The picture brought down k times in each direction (its size a multiple of
// k), each pel the rounded mean of the k by k pels it covers.
RgbPicture Shrunk(const RgbPicture& in, std::int32_t k);

// The part the user chose in the portal's dialog on a picture of the whole
// screen (width by height logical pels, black elsewhere): brought to logical
// pels, at the screen's top-left corner (the portal does not tell where the
// part lay) and cut to the screen. Portals hand a part back at the largest
// scale of the outputs it crosses, so of the outputs' whole scales the
// largest that divides the part's size is taken as its own; without one the
// part is kept as it is. *region gets the rectangle it covers in the
// program's coordinates (lower-left origin, right and top exclusive).
RgbPicture PlaceChosenPart(const RgbPicture& part, std::int32_t width, std::int32_t height,
                           const std::vector<std::int32_t>& scales, host::Rect* region);

} // namespace host::wayland
