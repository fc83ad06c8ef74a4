// The simulated desktop: the host's desktop services answered from the
// simulated display, a pointer with an image and a hot spot, and the window
// the user works in. Coordinates are the program's (lower-left origin).
#pragma once
#include "host/desktop.h"
#include "host/sim/screen_buffer.h"

#include <optional>
#include <string>

namespace host::sim {

// Installs the services over Display() (install the display first); the
// pointer starts at 0, 0 with no image, no window is active and no monitors
// are reported.
void InstallDesktop(TrueColourPels form = TrueColourPels::Four);
// Removes the services and forgets the pointer, the active window and the
// monitors.
void RemoveDesktop();

// The pointer's image (none: the desktop cannot report one) and position.
void SetPointerImage(std::optional<PointerImage> image);
void SetPointerPos(Point at);
Point PointerPos();

// Whether the pointer's position can be read (as at the start); where it
// cannot, `standIn` is the monitor the desktop names in its place (empty:
// none).
void SetPointerSeen(bool seen, std::string standIn = {});

// The active window's frame, right and top exclusive, not clipped (none: no
// window is active).
void SetActiveWindow(std::optional<Rect> frame);

// The monitors the desktop reports, in its order (none: it cannot tell them
// apart, as at the start).
void SetMonitors(std::optional<std::vector<Monitor>> monitors);

// A square pointer image of one colour (0xAARRGGBB, premultiplied) with its
// hot spot; pels can be changed afterwards through At.
struct PointerPicture {
    PointerImage image;
    std::uint32_t& At(std::int32_t x, std::int32_t y) {
        return image.argb[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
    }
};
PointerPicture MakePointer(std::int32_t width, std::int32_t height, std::int32_t hotX,
                           std::int32_t hotY, std::uint32_t argb);

} // namespace host::sim
