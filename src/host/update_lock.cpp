#include "host/update_lock.h"

#include "host/figures.h"
#include "host/handler_slot.h"

namespace host {
namespace {

HandlerSlot<UpdateLockService> gService;
std::unique_ptr<LockedScreen> gLocked;

struct ScreenPs {
    Hps handle = kNoPs;
    Mix mix = Mix::Overpaint;
    LineType lineType = LineType::Solid;
    Rgb colour = kWhite;
};
ScreenPs gPs;
std::uintptr_t gNextPs = 0x7000'0000;

ScreenPs* Space(Hps ps) {
    return ps != kNoPs && ps == gPs.handle && gLocked ? &gPs : nullptr;
}

} // namespace

void SetUpdateLockService(UpdateLockService service) {
    gService.Set(std::move(service));
}

bool LockDesktopUpdates() {
    if (gLocked) return true;
    const UpdateLockService service = gService.Get();
    if (!service) return false;
    gLocked = service();
    return gLocked != nullptr;
}

void UnlockDesktopUpdates() {
    gPs = ScreenPs{};
    gLocked.reset();
}

bool DesktopUpdatesLocked() {
    return gLocked != nullptr;
}

Hps GetLockedScreenPs() {
    if (!gLocked) return kNoPs;
    gPs = ScreenPs{};
    gPs.handle = Hps{++gNextPs};
    return gPs.handle;
}

void ReleaseLockedScreenPs(Hps ps) {
    if (ps == gPs.handle) gPs = ScreenPs{};
}

bool SetMix(Hps ps, Mix mix) {
    ScreenPs* s = Space(ps);
    if (s) s->mix = mix;
    return s;
}

bool SetLineType(Hps ps, LineType type) {
    ScreenPs* s = Space(ps);
    if (s) s->lineType = type;
    return s;
}

bool SetColour(Hps ps, Rgb colour) {
    ScreenPs* s = Space(ps);
    if (s) s->colour = colour;
    return s;
}

bool DrawLine(Hps ps, Point from, Point to) {
    ScreenPs* s = Space(ps);
    if (s) gLocked->Fill(LinePels(from, to, s->lineType), s->colour, s->mix);
    return s;
}

bool DrawBoxOutline(Hps ps, Point corner1, Point corner2) {
    ScreenPs* s = Space(ps);
    if (s) gLocked->Fill(BoxOutlinePels(corner1, corner2), s->colour, s->mix);
    return s;
}

bool FillRects(Hps ps, const std::vector<Rect>& rects) {
    ScreenPs* s = Space(ps);
    if (s && !rects.empty()) gLocked->Fill(rects, s->colour, s->mix);
    return s;
}

bool DrawString(Hps ps, Point at, const char* text) {
    ScreenPs* s = Space(ps);
    if (s && text && *text) gLocked->Text(at, text, s->colour, s->mix);
    return s;
}

bool QueryStringBox(Hps ps, Point at, const char* text, Rect* box) {
    ScreenPs* s = Space(ps);
    if (!s || !box) return false;
    *box = text && *text ? gLocked->TextBox(at, text) : Rect{at.x, at.y, at.x, at.y};
    return true;
}

bool RestoreScreen(Hps ps, const std::vector<Rect>& rects) {
    ScreenPs* s = Space(ps);
    if (s && !rects.empty()) gLocked->Restore(rects);
    return s;
}

bool ShowScreenPs(Hps ps, const std::vector<Rect>& rects) {
    ScreenPs* s = Space(ps);
    if (s && !rects.empty()) gLocked->Show(rects);
    return s;
}

} // namespace host
