#include "writers/ps_layout.h"

#include "writers/fixed_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// Integer bounds of a drawn extent; the tolerance keeps exact products such as
// 0.70 x 640 from spilling into the next point.
std::int32_t Down(double v) {
    return static_cast<std::int32_t>(std::floor(v + 1e-6));
}
std::int32_t Up(double v) {
    return static_cast<std::int32_t>(std::ceil(v - 1e-6));
}

// The panel holds the scale within 0.01 to 10 before a grab; any other caller
// is held here too, so the products below stay far inside 32 bits.
double HeldScale(double scale) {
    return std::isnan(scale) ? 1.0 : std::clamp(scale, 0.01, 10.0);
}
} // namespace

PsPlacement PlacePicture(std::int32_t w, std::int32_t h, double scale, bool fit, bool landscape) {
    PsPlacement p;
    if (!fit) {
        p.s = HeldScale(scale);
    } else if (!landscape) {
        p.s = 560.0 / w < 830.0 / h ? 560.0 / w : 830.0 / h;
    } else {
        p.s = 830.0 / w < 560.0 / h ? 830.0 / w : 560.0 / h;
    }
    p.Ws = static_cast<std::int32_t>(p.s * w);
    p.Hs = static_cast<std::int32_t>(p.s * h);
    if (!landscape) {
        p.tx = fit ? (560 - p.Ws) / 2 + 20 : 20;
        p.ty = fit ? (830 - p.Hs) / 2 + 30 : 30;
    } else {
        p.tx = fit ? (p.Hs + 560) / 2 + 20 : p.Hs + 20;
        p.ty = fit ? (830 - p.Ws) / 2 + 30 : 30;
    }
    FixedText(p.s, 2, p.scaleText, sizeof p.scaleText);
    // The page is drawn at the written scale, so the box follows that one.
    double drawn = p.s;
    std::from_chars(p.scaleText, p.scaleText + sizeof p.scaleText, drawn);
    if (!landscape) {
        p.llx = p.tx;
        p.lly = p.ty;
        p.urx = Up(p.tx + drawn * w);
        p.ury = Up(p.ty + drawn * h);
    } else {
        p.llx = Down(p.tx - drawn * h);
        p.lly = p.ty;
        p.urx = p.tx;
        p.ury = Up(p.ty + drawn * w);
    }
    return p;
}
