// The desktop update lock on a Wayland session: a layer-shell surface on the
// overlay layer of every output, anchored to all its edges and taking the
// keyboard for itself, that shows the screen as it was when the lock was
// taken. Figures are drawn on a copy of that picture and shown where asked,
// each buffer taking again only what changed since it was last filled.
// Only this folder sees the protocols; nothing of them shows in this header.
#pragma once
#include "host/input_hook.h"
#include "host/update_lock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host::wayland {

class OverlayLock {
  public:
    // Null when the display cannot be reached, the compositor has no layer
    // shell or the screen cannot be read.
    static std::unique_ptr<OverlayLock> Take();
    ~OverlayLock(); // the overlay goes before this returns
    OverlayLock(const OverlayLock&) = delete;
    OverlayLock& operator=(const OverlayLock&) = delete;

    // The connection's socket: readable when events wait for Drain.
    int Fd() const;
    // Handles every event that has arrived: pointer events as input events
    // (in the program's coordinates, a quick second press as a double click),
    // keys by their keysyms (xkbcommon's, the X server's numbers).
    void Drain(const std::function<void(const InputEvent&)>& pointer,
               const std::function<void(std::uint32_t keysym, bool down)>& key);

    // Where the overlay lies in the compositor's layout (logical pels, y
    // downward): the program's (0, 0) is its lower-left corner.
    void Layout(std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height) const;

    void Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix);
    void Text(Point at, const std::string& text, Rgb colour, Mix mix);
    Rect TextBox(Point at, const std::string& text);
    void Restore(const std::vector<Rect>& rects);
    void Show(const std::vector<Rect>& rects);

  private:
    struct State;
    explicit OverlayLock(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The pointer's place (in the program's coordinates) while an overlay is up
// and the pointer has been on it; false otherwise.
bool OverlayPointerPos(Point* out);

// The pels of a text in the overlay's own font, as rectangles in the
// program's coordinates, its baseline starting at `at`.
std::vector<Rect> TextPels(Point at, const std::string& text);

} // namespace host::wayland
