// The selection's own loop: the screen stands still under the update lock,
// the selection messages come from wherever the caller's input goes, and
// every change shows only the figures that changed.
#include "capture/selection.h"

#include "capture/capture_bitmap.h"
#include "capture/select_figures.h"
#include "capture/take_picture.h"
#include "hook/messages.h"
#include "host/desktop.h"
#include "host/pointer.h"
#include "host/screen.h"
#include "host/update_lock.h"

#include <algorithm>

namespace {

host::Point PointerPos() {
    host::Point p;
    host::QueryDesktopPointerPos(&p);
    return p;
}

class Selection {
  public:
    Selection(const SelectionInput& input, host::Hps hps, bool xorMix)
        : input_(input), figures_(hps, CaptureBitmap.cxScreen, CaptureBitmap.cyScreen, xorMix) {}

    void Start() {
        s_.ptlCross = PointerPos();
        s_.ptlLast = s_.ptlCross;
        host::SetDesktopPointer(host::kNoPointer);
        s_.ptlCorner1 = {CaptureRegion.xLeft, CaptureRegion.yBottom};
        s_.ptlCorner2 = {CaptureRegion.xRight, CaptureRegion.yTop};
        SizeReadout(s_.ptlCorner1, s_.ptlCorner2, false, s_.szSize);
        s_.bDrawing = s_.bMoving = 0;
        s_.bFirstPress = input_.ownClickFirst ? 1 : 0;
        figures_.Draw(s_);
    }

    // The box the user took, or none: cancelled, a box of no area, or the
    // program asked to end.
    std::optional<CaptureRegionRecord> Run() {
        host::QueuedMsg m;
        for (;;) {
            if (!input_.next(&m)) return std::nullopt;
            switch (m.msg) {
            case SelectionPointerMoved:
                Moved(ParamPoint(m.mp1));
                break;
            case SelectionButton1Down:
                Button1Down(ParamPoint(m.mp1));
                break;
            case SelectionButton1Up:
                if (s_.bDrawing && input_.endOnRelease && HasArea()) return Accept();
                s_.bDrawing = 0;
                break;
            case SelectionButton2Down:
                Button2Down(ParamPoint(m.mp1));
                break;
            case SelectionButton2Up:
                s_.bMoving = 0;
                break;
            case SelectionButton1Double:
            case SelectionButton2Double:
            case GrabRequest:
                break;
            case SelectionAccept:
                return Accept();
            case SelectionCancel:
                return std::nullopt;
            default:
                if (!input_.other(m)) return std::nullopt;
                break;
            }
        }
    }

    // Leaves the screen as it was under the figures.
    void Erase() { figures_.Erase(s_); }

  private:
    // `at`: where the pointer was when the input came, not where it is now.
    void Moved(host::Point at) {
        host::SetDesktopPointer(host::kNoPointer);
        const SelectionState was = s_;
        s_.ptlCross = at;
        if (s_.bDrawing) {
            s_.ptlCorner2 = s_.ptlCross;
            SizeReadout(s_.ptlCorner1, s_.ptlCorner2, true, s_.szSize);
        } else if (s_.bMoving) {
            const std::int32_t dx = s_.ptlCross.x - s_.ptlLast.x, dy = s_.ptlCross.y - s_.ptlLast.y;
            s_.ptlCorner1 = {s_.ptlCorner1.x + dx, s_.ptlCorner1.y + dy};
            s_.ptlCorner2 = {s_.ptlCorner2.x + dx, s_.ptlCorner2.y + dy};
            s_.ptlLast = s_.ptlCross;
        }
        figures_.Change(was, s_);
    }

    void Button1Down(host::Point at) {
        // The first press is the grab's own click outside the screen.
        if (s_.bFirstPress) {
            s_.bFirstPress = 0;
            return;
        }
        if (s_.bMoving) return;
        const SelectionState was = s_;
        s_.bDrawing = 1;
        s_.ptlCorner1 = at;
        s_.ptlCorner2 = s_.ptlCorner1;
        SizeReadout(s_.ptlCorner1, s_.ptlCorner2, true, s_.szSize);
        figures_.Change(was, s_);
    }

    void Button2Down(host::Point at) {
        if (s_.bDrawing) return;
        s_.ptlLast = at;
        if (InsideBox(s_, s_.ptlLast)) s_.bMoving = 1;
    }

    bool HasArea() const {
        return s_.ptlCorner1.x != s_.ptlCorner2.x && s_.ptlCorner1.y != s_.ptlCorner2.y;
    }

    std::optional<CaptureRegionRecord> Accept() const {
        if (!HasArea()) return std::nullopt;
        const host::Point a = s_.ptlCorner1, b = s_.ptlCorner2;
        CaptureRegionRecord r;
        r.xLeft = std::min(a.x, b.x);
        r.xRight = std::max(a.x, b.x);
        r.yBottom = std::min(a.y, b.y);
        r.yTop = std::max(a.y, b.y);
        r.cxRegion = static_cast<std::int16_t>(r.xRight - r.xLeft + 1);
        r.cyRegion = static_cast<std::int16_t>(r.yTop - r.yBottom + 1);
        return r;
    }

    const SelectionInput& input_;
    SelectionFigures figures_;
    SelectionState s_;
};

} // namespace

std::optional<CaptureRegionRecord> RunSelection(const SelectionInput& input, bool* locked) {
    // A desktop that chose the region itself as it copied the screen has
    // nothing to freeze: its choice stands.
    host::Rect chosen;
    switch (host::QueryDesktopSelection(&chosen)) {
    case host::DesktopSelection::Chosen:
        if (locked) *locked = true;
        return FrameOnScreen(chosen);
    case host::DesktopSelection::Cancelled:
        if (locked) *locked = true;
        return std::nullopt;
    case host::DesktopSelection::None:
        break;
    }
    const bool had = host::LockDesktopUpdates();
    if (locked) *locked = had;
    if (!had) return std::nullopt;
    input.route(true);
    const host::Hptr saved = host::QueryDesktopPointer();
    const host::Hps hps = host::GetLockedScreenPs();
    // Few colours take the exclusive-or figures: a frame in black and white
    // might be no colour the screen has.
    Selection selection(input, hps, host::QueryDisplayBitCount() <= kXorFiguresBits);
    selection.Start();
    const std::optional<CaptureRegionRecord> region = selection.Run();

    input.route(false);
    selection.Erase();
    host::ReleaseLockedScreenPs(hps);
    host::SetDesktopPointer(saved);
    host::UnlockDesktopUpdates();
    return region;
}
