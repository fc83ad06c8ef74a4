// Which backend serves which host service: the one place that says so.
//
//   host service                                   served by
//   windows, controls, menus, accelerators, boxes,
//   timers, painting, help                         the window system (Qt 6 Widgets)
//   the clipboard, waiting for threads             the window system, lent to the host here
//   screen copies, the display's colour format,
//   pointer image and position, the active window  the session's desktop backend
//   keys of the whole display and who else takes
//   Print Screen, the update lock, hiding the
//   pointer, tones, a lost display                 the session's desktop backend, fed by the
//                                                  window system's event loop
//
// The desktop backend is chosen at start from the session (kDesktops): Wayland
// where the session names a Wayland display, else X11. The window system is
// told the platform it shows its windows on, so that windows and desktop
// agree.
//
// Plain C++: no toolkit or X11 type shows here. Choosing and opening the
// desktop (open.cpp) are apart from starting it with windows (start.cpp), so
// that the one-shot grab links no more of a backend than its screen.
#pragma once
#include "host/clipboard.h"
#include "host/input_hook.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host::wiring {

enum class DesktopKind {
    None, // windows only: the window system on a platform without a desktop (offscreen tests)
    X11,
    Wayland,
};

struct DesktopBackend {
    DesktopKind kind;
    const char* windowPlatform; // the window system's platform on this desktop
    const char* sessionName;    // the environment variable a session of it sets
};

// In the order they are tried; the last one also serves where no session is
// named (its opening then says why it fails).
inline constexpr DesktopBackend kDesktops[] = {
    {DesktopKind::Wayland, "wayland", "WAYLAND_DISPLAY"},
    {DesktopKind::X11, "xcb", "DISPLAY"},
};

struct DesktopChoice {
    DesktopKind kind = DesktopKind::None;
    // The platform the window system is to use; null where the environment
    // names it already (QT_QPA_PLATFORM) or there are no windows.
    const char* windowPlatform = nullptr;
};

// The session's desktop. With windows, a platform that the environment names
// for them and no desktop backend serves gives windows only; without a session
// of any desktop, the last one is tried (and its opening tells why it fails).
DesktopChoice ChooseDesktop(bool windows);

// What the window system lends the desktop backend.
class FdWatch {
  public:
    virtual ~FdWatch() = default;
};
struct WindowSystem {
    // Calls `ready` on the window system's thread whenever fd has something
    // to read, until the watch is dropped.
    std::function<std::unique_ptr<FdWatch>(int fd, std::function<void()> ready)> watch;
    PostFunction post = nullptr; // how input reaches the program's windows
    ClipboardHandler clipboard;
    // Waiting for threads: pump processes the window system's events once,
    // waiting for one; wake makes a waiting pump return.
    std::function<void()> pump, wake;
    // The window system's own number of a frame (an X window); 0 for none.
    std::function<std::uint32_t(Hwnd)> nativeWindow;
};

// How often the process copies the screen: a program that runs on copies it
// again and again, a one-shot grab once.
enum class ScreenCopies { Many, One };

// Before the window system starts: opens the desktop and installs its screen,
// pointer, active window and colour format; its connection also keeps a
// server whose last client leaves from resetting while the window system
// connects. False when the desktop cannot be reached, `why` then saying so.
bool OpenDesktop(const DesktopChoice& desktop, ScreenCopies copies, std::string* why);

// Whether the desktop opened is the X server of a Wayland session, seen with
// no road of its own to the Wayland screen: screen copies are refused there,
// and kXWaylandAloneText says why.
bool XWaylandAlone();
extern const char kXWaylandAloneText[];

// Once the window system is up: lends its services to the host and feeds the
// desktop's input and the update lock through its event loop.
void StartDesktop(const DesktopChoice& desktop, const WindowSystem& windows);

} // namespace host::wiring
