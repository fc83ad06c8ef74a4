// The desktop update lock on an X display: a borderless override-redirect
// window over the whole screen that shows the screen as it was when the lock
// was taken, with the pointer and keyboard grabbed for it. Figures are drawn
// on a copy of that picture kept by the server and copied from it onto the
// window where they are to show, so an exposed part is put back with the
// figures on it; on a composited desktop the window is what the compositor
// shows. Only this folder sees
// Xlib; nothing of it shows in this header.
#pragma once
#include "host/input_hook.h"
#include "host/update_lock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host::x11 {

class ScreenLock {
  public:
    // Null when the display cannot be opened, the window cannot be made or
    // the pointer or keyboard stay grabbed by someone else.
    static std::unique_ptr<ScreenLock> Take();
    ~ScreenLock(); // the window goes, the grabs end
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

    // The connection's socket: readable when events wait for Drain.
    int Fd() const;
    // Handles every event that has arrived: pointer events are reported as
    // input events (in the program's coordinates, a quick second press as a
    // double click), keys as virtual keys (those the program has none for are
    // left out); exposed parts are drawn again.
    void Drain(const std::function<void(const InputEvent&)>& pointer,
               const std::function<void(std::uint16_t virtualKey, bool down)>& key);

    void Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix);
    void Text(Point at, const std::string& text, Rgb colour, Mix mix);
    Rect TextBox(Point at, const std::string& text);
    void Restore(const std::vector<Rect>& rects);
    void Show(const std::vector<Rect>& rects);

  private:
    struct State;
    explicit ScreenLock(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Hiding the pointer everywhere on the display and showing it again, through
// XFixes; both fail where the server cannot hide it.
bool HideDesktopPointer();
bool ShowDesktopPointer();
bool DesktopPointerHidden();

} // namespace host::x11
