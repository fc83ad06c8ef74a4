// The desktop itself: its size, a picture of the whole screen, the pointer and
// the window the user works in. The desktop backend (X11, or the simulated
// desktop in tests) installs the services; without them the desktop has no
// size and nothing can be read from it.
//
// Coordinates are the program's: origin at the screen's lower-left corner, y
// upward, in device pels (all monitors together, unscaled).
#pragma once
#include "host/screen_picture.h"
#include "host/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The pointer shown on the desktop: width x height pels, rows bottom-up,
// 0xAARRGGBB with the colour premultiplied by alpha; the hot spot counted
// from the image's lower-left corner.
struct PointerImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t hotX = 0;
    std::int32_t hotY = 0;
    std::vector<std::uint32_t> argb;
};

// One monitor of the screen: its rectangle (right and top exclusive) and the
// name the desktop gives it (an output's name such as "HDMI-1"; may be empty).
struct Monitor {
    Rect area;
    std::string name;
};

// The choice a desktop's own selection made as it copied the screen.
enum class DesktopSelection {
    None,      // the desktop chose nothing: the program runs its own selection
    Chosen,    // the copy holds the region the user chose
    Cancelled, // the user cancelled the desktop's selection
};

struct DesktopServices {
    // The whole screen's size in device pels.
    std::function<bool(std::int32_t* cx, std::int32_t* cy)> screenSize;
    // A new buffer for screen copies; null when the screen cannot be read.
    std::function<std::unique_ptr<ScreenBuffer>()> openScreenBuffer;
    // The pointer image currently shown; false when there is none to read.
    std::function<bool(PointerImage* out)> pointerImage;
    // The pointer's position on the screen.
    std::function<bool(Point* out)> pointerPos;
    // The frame rectangle of the window the user works in (right and top
    // exclusive, not clipped to the screen); false when there is none.
    std::function<bool(Rect* out)> activeWindowFrame;
    // The monitors the screen is shown on, in the desktop's own order; false
    // when the desktop cannot tell them apart.
    std::function<bool(std::vector<Monitor>* out)> monitors;
    // Where the pointer's position cannot be read (Wayland tells no client),
    // the name of the monitor that stands in for the pointer's: the one the
    // desktop's focus is on; false when it cannot tell.
    std::function<bool(std::string* name)> pointerMonitor;
    // What the desktop's own selection made of the last screen copy (one
    // taken with CopyWish::selection); absent where the program always selects.
    std::function<DesktopSelection(Rect* region)> selectionChosen;
};

// Installs the services (null: none); callable from any thread.
void SetDesktopServices(std::shared_ptr<const DesktopServices> services);

// The calls the program makes. Each answers "nothing" (false, a null buffer,
// a size of 0 by 0) where no service is installed or the service fails.
bool QueryScreenSize(std::int32_t* cx, std::int32_t* cy);
std::unique_ptr<ScreenBuffer> OpenScreenBuffer();
bool QueryPointerImage(PointerImage* out);
bool QueryDesktopPointerPos(Point* out);
bool QueryActiveWindowFrame(Rect* out);
// The monitors, none empty; false (and none) when the desktop reports none.
bool QueryMonitors(std::vector<Monitor>* out);
// The name of the monitor that stands in for the pointer's where its
// position cannot be read; false (and empty) when the desktop cannot tell.
bool QueryPointerMonitor(std::string* name);
// The desktop's own selection in the last screen copy: the region (right and
// top exclusive) where one was chosen; None where the program is to select.
DesktopSelection QueryDesktopSelection(Rect* region);

// Where another program takes Print Screen as well (a binding of the desktop
// or the window manager, which the host cannot switch off), a text that says
// so and how the user switches that binding off, once for each desktop and
// user; empty where nothing else takes the key or the user was told on this
// desktop before. The desktop backend installs the answer.
std::string DesktopPrintScreenAdvice();
void SetDesktopPrintScreenAdvice(std::function<std::string()> advice);

} // namespace host
