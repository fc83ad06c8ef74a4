// How the selection's figures look on a screen of many colours: white and
// black dashes edged in black, which show on any picture, and the read-out
// on a plate of its own. Each figure is its colours' rectangles and the bands it lies in, which
// are what is put back when it goes.
#pragma once
#include "host/types.h"

#include <cstdint>
#include <vector>

struct FigurePart {
    host::Rgb colour = 0;
    std::vector<host::Rect> rects;
};

struct Figure {
    std::vector<host::Rect> bands; // every pel of the parts lies in one
    std::vector<FigurePart> parts; // black, then white over it
};

// The frame is this many pels wide, inside the box: rings of black, the
// middle one in dashes of this length.
inline constexpr std::int32_t kFrameWidth = 3;
inline constexpr std::int32_t kFrameDashRing = 1;
inline constexpr std::int32_t kFrameDash = 6;
// The cross-hair's dashes.
inline constexpr std::int32_t kCrossDash = 4;
// Between the read-out's plate and the cross-hair, and between the plate's
// edge and the text.
inline constexpr std::int32_t kPlateGap = 3;
inline constexpr std::int32_t kPlatePad = 2;

// The frame of the box with these corner pels (either way round): the pels
// closer than kFrameWidth to its outline, black but for the dashed ring:
// white and black dashes counted from the screen's edge (along x on the
// ring's top and bottom, along y on its sides), white from 0 on. Each pel
// once.
Figure FrameFigure(host::Point c1, host::Point c2);

// The cross-hair at `at`: its column and its row across a screen of cx by cy
// pels, in white and black dashes counted from the screen's edge, each line
// edged with a black one on either side.
Figure CrossFigure(host::Point at, std::int32_t cx, std::int32_t cy);

// A black plate with a white edge of one pel.
Figure PlateFigure(host::Rect plate);

// Where the read-out goes beside the cross-hair at `at`: its plate above
// and right of the cross-hair, or left of it or below it where the screen
// ends; and where the text's baseline starts on it. `textBox` is where the
// text lies when its baseline starts at (0, 0).
struct ReadoutPlace {
    host::Rect plate;
    host::Point text;
};
ReadoutPlace PlaceReadout(host::Point at, host::Rect textBox, std::int32_t cx, std::int32_t cy);
