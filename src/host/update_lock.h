// The desktop update lock: while it is held the screen stands still (no
// window repaints on it), the pointer and keyboard belong to the program, and
// a presentation space over the whole screen takes figures: drawn in
// exclusive-or mix, so that drawing a figure again removes it, or overpainted
// and removed by putting the screen back where they were.
//
// The desktop backend (X11, or the simulated desktop in tests) installs the
// service; without it the lock cannot be had. Main thread only.
#pragma once
#include "host/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// What the backend shows while the lock is held: a picture that starts as
// the screen the lock found, drawn on unseen and shown part by part, so that
// a figure taken away and drawn anew never flickers. Coordinates are the
// program's (origin at the screen's lower-left corner).
class LockedScreen {
  public:
    virtual ~LockedScreen() = default;
    // Fills each rectangle (right and top exclusive) with the colour.
    virtual void Fill(const std::vector<Rect>& rects, Rgb colour, Mix mix) = 0;
    // Draws the text in the default font, its baseline starting at `at`;
    // only the pels of the glyphs are drawn.
    virtual void Text(Point at, const std::string& text, Rgb colour, Mix mix) = 0;
    // Where Text would draw: every pel any of its characters may cover.
    virtual Rect TextBox(Point at, const std::string& text) = 0;
    // Puts the screen as the lock found it back within the rectangles.
    virtual void Restore(const std::vector<Rect>& rects) = 0;
    // Shows the picture on the screen within the rectangles.
    virtual void Show(const std::vector<Rect>& rects) = 0;
};

// Takes the lock; null when it cannot be had (another program holds the
// pointer or keyboard, the screen cannot be read).
using UpdateLockService = std::function<std::unique_ptr<LockedScreen>()>;
void SetUpdateLockService(UpdateLockService service);

// Locks the whole desktop against window updates; false when the lock cannot
// be had. Taking it again while held changes nothing and answers true.
bool LockDesktopUpdates();
void UnlockDesktopUpdates();
bool DesktopUpdatesLocked();

// A presentation space for drawing over the whole screen while updates are
// locked (kNoPs when they are not); overpaint, solid, white to begin with.
Hps GetLockedScreenPs();
void ReleaseLockedScreenPs(Hps ps);

// Attributes and figures of such a space; false on a space that is not one.
// What is drawn shows on the screen where ShowScreenPs is asked to show it.
bool SetMix(Hps ps, Mix mix);
bool SetLineType(Hps ps, LineType type);
bool SetColour(Hps ps, Rgb colour);
// A line from one pel to the other, both included.
bool DrawLine(Hps ps, Point from, Point to);
// The outline of the rectangle with the two corner pels, both on the outline
// (always solid).
bool DrawBoxOutline(Hps ps, Point corner1, Point corner2);
// Rectangles (right and top exclusive) filled with the colour, in the mix.
bool FillRects(Hps ps, const std::vector<Rect>& rects);
// Text in the default font, its baseline starting at `at`.
bool DrawString(Hps ps, Point at, const char* text);
// Where DrawString would draw the text: every pel its characters may cover.
bool QueryStringBox(Hps ps, Point at, const char* text, Rect* box);
// The screen as the lock found it, back within the rectangles.
bool RestoreScreen(Hps ps, const std::vector<Rect>& rects);
// What was drawn within the rectangles shows on the screen.
bool ShowScreenPs(Hps ps, const std::vector<Rect>& rects);

} // namespace host
