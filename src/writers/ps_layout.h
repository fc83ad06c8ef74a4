// Where the picture goes on the page: scale, translation and bounding box.
#pragma once
#include <cstdint>

struct PsPlacement {
    double s = 0;            // points per pel, as computed
    char scaleText[32] = {}; // s as the file writes it, two decimals
    std::int32_t Ws = 0, Hs = 0;
    std::int32_t tx = 0, ty = 0;
    std::int32_t llx = 0, lly = 0, urx = 0, ury = 0; // what the drawn picture covers
};

// Places a w by h picture within the 560 by 830 point area at (20, 30):
// scaled by scale (held within 0.01 to 10) or fitted and centred, portrait or
// turned by 90 degrees.
PsPlacement PlacePicture(std::int32_t w, std::int32_t h, double scale, bool fit, bool landscape);
