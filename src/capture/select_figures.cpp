#include "capture/select_figures.h"

#include "host/update_lock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void SizeReadout(host::Point c1, host::Point c2, bool singlePel, char (&out)[12]) {
    const int w = std::abs(static_cast<std::int16_t>(c2.x - c1.x)) + 1;
    const int h = std::abs(static_cast<std::int16_t>(c2.y - c1.y)) + 1;
    if (singlePel && w * h == 1)
        std::snprintf(out, sizeof out, "0,0");
    else
        std::snprintf(out, sizeof out, "%d,%d", w, h);
}

void DrawSelectionBox(host::Hps hps, const SelectionState& s) {
    host::SetLineType(hps, host::LineType::Solid);
    host::SetColour(hps, host::kGreen);
    host::DrawBoxOutline(hps, s.ptlCorner1, s.ptlCorner2);
}

void DrawCrossHair(host::Hps hps, const SelectionState& s, std::int32_t cxScreen,
                   std::int32_t cyScreen) {
    host::SetLineType(hps, host::LineType::ShortDash);
    host::SetColour(hps, host::kWhite);
    const host::Point at = s.ptlCross;
    host::DrawLine(hps, {at.x, 0}, {at.x, cyScreen});
    host::DrawLine(hps, {0, at.y}, {cxScreen, at.y});
    if (s.szSize[0] != '\0') host::DrawString(hps, {at.x + 4, at.y + 4}, s.szSize);
}

bool InsideBox(const SelectionState& s, host::Point p) {
    const auto [l, r] = std::minmax(s.ptlCorner1.x, s.ptlCorner2.x);
    const auto [b, t] = std::minmax(s.ptlCorner1.y, s.ptlCorner2.y);
    return p.x >= l && p.x <= r && p.y >= b && p.y <= t;
}
