#include "capture/select_frame.h"

#include <algorithm>

namespace {

using host::Rect;

constexpr host::Rgb kBlack = 0x000000;
constexpr host::Rgb kWhite = 0xFFFFFF;

std::int32_t FloorDiv(std::int32_t v, std::int32_t d) {
    return v >= 0 ? v / d : -((-static_cast<std::int64_t>(v) + d - 1) / d);
}

// Pels lo..hi - 1 of one axis cut at every multiple of `dash`: each piece
// with whether it is white (an even dash, counted from 0).
template <class Piece>
void Dashes(std::int32_t lo, std::int32_t hi, std::int32_t dash, Piece piece) {
    std::int32_t at = lo;
    while (at < hi) {
        const std::int32_t n = FloorDiv(at, dash);
        const std::int32_t end = static_cast<std::int32_t>(
            std::min<std::int64_t>(hi, static_cast<std::int64_t>(n + 1) * dash));
        piece(at, end, n % 2 == 0);
        at = end;
    }
}

// The rectangle cut into dashes along x, or along y, each into its colour's part.
void DashRect(const Rect& rect, bool alongY, std::int32_t dash, Figure& f) {
    if (rect.right <= rect.left || rect.top <= rect.bottom) return;
    const auto put = [&](std::int32_t a, std::int32_t b, bool white) {
        Rect r = rect;
        if (alongY)
            r.bottom = a, r.top = b;
        else
            r.left = a, r.right = b;
        f.parts[white ? 1 : 0].rects.push_back(r);
    };
    if (alongY)
        Dashes(rect.bottom, rect.top, dash, put);
    else
        Dashes(rect.left, rect.right, dash, put);
}

void SolidRect(const Rect& rect, Figure& f) {
    if (rect.right > rect.left && rect.top > rect.bottom) f.parts[0].rects.push_back(rect);
}

void Band(const Rect& band, Figure& f) {
    if (band.right > band.left && band.top > band.bottom) f.bands.push_back(band);
}

Figure TwoColours() {
    Figure f;
    f.parts = {{kBlack, {}}, {kWhite, {}}};
    return f;
}

} // namespace

Figure FrameFigure(host::Point c1, host::Point c2) {
    const std::int32_t l = std::min(c1.x, c2.x), r = std::max(c1.x, c2.x) + 1;
    const std::int32_t b = std::min(c1.y, c2.y), t = std::max(c1.y, c2.y) + 1;
    Figure f = TwoColours();
    // The rings of the frame from the outline inwards, each the outline of a
    // smaller box: its rows across, then its sides between them.
    for (std::int32_t k = 0; k < kFrameWidth; ++k) {
        const std::int32_t L = l + k, R = r - k, B = b + k, T = t - k;
        if (R <= L || T <= B) break;
        const Rect rows[] = {{L, B, R, B + 1}, {L, T - 1, R, T}};
        const Rect sides[] = {{L, B + 1, L + 1, T - 1}, {R - 1, B + 1, R, T - 1}};
        const std::size_t nRows = T - B > 1 ? 2 : 1, nSides = R - L > 1 ? 2 : 1;
        for (std::size_t i = 0; i < nRows; ++i)
            k == kFrameDashRing ? DashRect(rows[i], false, kFrameDash, f) : SolidRect(rows[i], f);
        for (std::size_t i = 0; i < nSides; ++i)
            k == kFrameDashRing ? DashRect(sides[i], true, kFrameDash, f) : SolidRect(sides[i], f);
    }
    // The hole the frame leaves; where there is none the frame is the box.
    const std::int32_t hl = std::min(l + kFrameWidth, r), hr = std::max(r - kFrameWidth, hl);
    const std::int32_t hb = std::min(b + kFrameWidth, t), ht = std::max(t - kFrameWidth, hb);
    Band({l, b, r, hb}, f);
    Band({l, ht, r, t}, f);
    Band({l, hb, hl, ht}, f);
    Band({hr, hb, r, ht}, f);
    return f;
}

Figure CrossFigure(host::Point at, std::int32_t cx, std::int32_t cy) {
    Figure f = TwoColours();
    SolidRect({at.x - 1, 0, at.x, cy}, f);
    SolidRect({at.x + 1, 0, at.x + 2, cy}, f);
    SolidRect({0, at.y - 1, cx, at.y}, f);
    SolidRect({0, at.y + 1, cx, at.y + 2}, f);
    DashRect({at.x, 0, at.x + 1, cy}, true, kCrossDash, f);
    DashRect({0, at.y, cx, at.y + 1}, false, kCrossDash, f);
    Band({at.x - 1, 0, at.x + 2, cy}, f);
    Band({0, at.y - 1, cx, at.y + 2}, f);
    return f;
}

Figure PlateFigure(host::Rect p) {
    Figure f;
    if (p.right - p.left < 2 || p.top - p.bottom < 2) return f;
    f.bands = {p};
    f.parts = {{kBlack, {}},
               {kWhite,
                {{p.left, p.bottom, p.right, p.bottom + 1},
                 {p.left, p.top - 1, p.right, p.top},
                 {p.left, p.bottom + 1, p.left + 1, p.top - 1},
                 {p.right - 1, p.bottom + 1, p.right, p.top - 1}}}};
    if (p.right - p.left > 2 && p.top - p.bottom > 2)
        f.parts[0].rects.push_back({p.left + 1, p.bottom + 1, p.right - 1, p.top - 1});
    return f;
}

ReadoutPlace PlaceReadout(host::Point at, host::Rect textBox, std::int32_t cx, std::int32_t cy) {
    const std::int32_t inset = 1 + kPlatePad;
    const std::int32_t w = textBox.right - textBox.left + 2 * inset;
    const std::int32_t h = textBox.top - textBox.bottom + 2 * inset;
    std::int32_t left = at.x + 1 + kPlateGap, bottom = at.y + 1 + kPlateGap;
    if (left + w > cx) left = at.x - kPlateGap - w;
    if (bottom + h > cy) bottom = at.y - kPlateGap - h;
    ReadoutPlace place;
    place.plate = {left, bottom, left + w, bottom + h};
    place.text = {left + inset - textBox.left, bottom + inset - textBox.bottom};
    return place;
}
