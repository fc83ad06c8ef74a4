#include "capture/select_figures.h"

#include "host/figures.h"
#include "host/update_lock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using host::Rect;

void Append(std::vector<Rect>& to, const std::vector<Rect>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

bool SameBox(const SelectionState& a, const SelectionState& b) {
    return a.ptlCorner1.x == b.ptlCorner1.x && a.ptlCorner1.y == b.ptlCorner1.y &&
           a.ptlCorner2.x == b.ptlCorner2.x && a.ptlCorner2.y == b.ptlCorner2.y;
}

bool SameCross(const SelectionState& a, const SelectionState& b) {
    return a.ptlCross.x == b.ptlCross.x && a.ptlCross.y == b.ptlCross.y &&
           std::strcmp(a.szSize, b.szSize) == 0;
}

// The parts of the rectangles that lie within any of `within`.
std::vector<Rect> Within(const std::vector<Rect>& rects, const std::vector<Rect>& within) {
    std::vector<Rect> out;
    for (const Rect& r : rects)
        for (const Rect& w : within) {
            const Rect c{std::max(r.left, w.left), std::max(r.bottom, w.bottom),
                         std::min(r.right, w.right), std::min(r.top, w.top)};
            if (c.left < c.right && c.bottom < c.top) out.push_back(c);
        }
    return out;
}

} // namespace

void SizeReadout(host::Point c1, host::Point c2, bool singlePel, char (&out)[12]) {
    const int w = std::abs(static_cast<std::int16_t>(c2.x - c1.x)) + 1;
    const int h = std::abs(static_cast<std::int16_t>(c2.y - c1.y)) + 1;
    if (singlePel && w * h == 1)
        std::snprintf(out, sizeof out, "0,0");
    else
        std::snprintf(out, sizeof out, "%d,%d", w, h);
}

bool InsideBox(const SelectionState& s, host::Point p) {
    const auto [l, r] = std::minmax(s.ptlCorner1.x, s.ptlCorner2.x);
    const auto [b, t] = std::minmax(s.ptlCorner1.y, s.ptlCorner2.y);
    return p.x >= l && p.x <= r && p.y >= b && p.y <= t;
}

SelectionFigures::SelectionFigures(host::Hps hps, std::int32_t cx, std::int32_t cy, bool xorMix)
    : hps_(hps), cx_(cx), cy_(cy), xor_(xorMix) {
    host::SetMix(hps_, xor_ ? host::Mix::Xor : host::Mix::Overpaint);
}

void SelectionFigures::XorBox(const SelectionState& s, std::vector<Rect>* bands) {
    host::SetLineType(hps_, host::LineType::Solid);
    host::SetColour(hps_, host::kGreen);
    host::DrawBoxOutline(hps_, s.ptlCorner1, s.ptlCorner2);
    Append(*bands, host::BoxOutlinePels(s.ptlCorner1, s.ptlCorner2));
}

void SelectionFigures::XorCross(const SelectionState& s, std::vector<Rect>* bands) {
    host::SetLineType(hps_, host::LineType::ShortDash);
    host::SetColour(hps_, host::kWhite);
    const host::Point at = s.ptlCross;
    host::DrawLine(hps_, {at.x, 0}, {at.x, cy_});
    host::DrawLine(hps_, {0, at.y}, {cx_, at.y});
    bands->push_back({at.x, 0, at.x + 1, cy_ + 1});
    bands->push_back({0, at.y, cx_ + 1, at.y + 1});
    if (s.szSize[0] == '\0') return;
    const host::Point text{at.x + 4, at.y + 4};
    host::DrawString(hps_, text, s.szSize);
    Rect box;
    if (host::QueryStringBox(hps_, text, s.szSize, &box)) bands->push_back(box);
}

SelectionFigures::Scene SelectionFigures::Compose(const SelectionState& s) const {
    Scene scene;
    scene.frame = FrameFigure(s.ptlCorner1, s.ptlCorner2);
    scene.cross = CrossFigure(s.ptlCross, cx_, cy_);
    scene.text = s.szSize;
    if (scene.text.empty()) return scene;
    Rect box;
    if (!host::QueryStringBox(hps_, {0, 0}, s.szSize, &box)) return scene;
    const ReadoutPlace place = PlaceReadout(s.ptlCross, box, cx_, cy_);
    scene.plate = PlateFigure(place.plate);
    scene.textAt = place.text;
    return scene;
}

// Overpaints the figures where they meet `within`, the box first and the
// read-out on top.
void SelectionFigures::Paint(const Scene& scene, const std::vector<Rect>& within) {
    for (const Figure* f : {&scene.frame, &scene.cross, &scene.plate})
        for (const FigurePart& part : f->parts) {
            host::SetColour(hps_, part.colour);
            host::FillRects(hps_, Within(part.rects, within));
        }
    if (!scene.text.empty() && !Within(scene.plate.bands, within).empty()) {
        host::SetColour(hps_, host::kWhite);
        host::DrawString(hps_, scene.textAt, scene.text.c_str());
    }
}

void SelectionFigures::Draw(const SelectionState& s) {
    std::vector<Rect> bands;
    if (xor_) {
        XorBox(s, &bands);
        XorCross(s, &bands);
    } else {
        const Scene scene = Compose(s);
        for (const Figure* f : {&scene.frame, &scene.cross, &scene.plate})
            Append(bands, f->bands);
        Paint(scene, bands);
    }
    host::ShowScreenPs(hps_, bands);
}

void SelectionFigures::Change(const SelectionState& from, const SelectionState& to) {
    const bool box = !SameBox(from, to), cross = !SameCross(from, to);
    if (!box && !cross) return;
    std::vector<Rect> bands;
    if (xor_) {
        // Drawn again, each old figure goes; the order makes no difference.
        if (cross) XorCross(from, &bands);
        if (box) XorBox(from, &bands);
        if (box) XorBox(to, &bands);
        if (cross) XorCross(to, &bands);
    } else {
        const Scene was = Compose(from), is = Compose(to);
        if (box) Append(bands, was.frame.bands);
        if (cross) Append(bands, was.cross.bands), Append(bands, was.plate.bands);
        host::RestoreScreen(hps_, bands);
        if (box) Append(bands, is.frame.bands);
        if (cross) Append(bands, is.cross.bands), Append(bands, is.plate.bands);
        // What stayed is painted again where the old figures were put back.
        Paint(is, bands);
    }
    host::ShowScreenPs(hps_, bands);
}

void SelectionFigures::Erase(const SelectionState& s) {
    std::vector<Rect> bands;
    if (xor_) {
        XorCross(s, &bands);
        XorBox(s, &bands);
    } else {
        const Scene scene = Compose(s);
        for (const Figure* f : {&scene.frame, &scene.cross, &scene.plate})
            Append(bands, f->bands);
        host::RestoreScreen(hps_, bands);
    }
    host::ShowScreenPs(hps_, bands);
}
