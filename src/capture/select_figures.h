// What the selection shows: the box, the cross-hair with its size read-out,
// both drawn in exclusive-or mix so that drawing one again removes it.
#pragma once
#include "host/types.h"

#include <cstdint>

struct SelectionState {
    host::Point ptlCross;   // where the cross-hair is drawn
    host::Point ptlLast;    // pointer position at the last step of a move
    host::Point ptlCorner1; // the box's anchor corner
    host::Point ptlCorner2; // the box's free corner
    char szSize[12] = "";   // "width,height"
    std::uint32_t bDrawing = 0;
    std::uint32_t bMoving = 0;
    std::uint32_t bFirstPress = 1;
};

// The read-out of a box with these corners: "%d,%d" of width and height,
// each difference taken as a 16-bit value. With singlePel, a box of one pel
// reads "0,0".
void SizeReadout(host::Point c1, host::Point c2, bool singlePel, char (&out)[12]);

// Draws (or, drawn again, erases) the figures on the screen's presentation
// space; cxScreen and cyScreen bound the cross-hair's lines.
void DrawSelectionBox(host::Hps hps, const SelectionState& s);
void DrawCrossHair(host::Hps hps, const SelectionState& s, std::int32_t cxScreen,
                   std::int32_t cyScreen);

// The pointer lies within the box, edges included.
bool InsideBox(const SelectionState& s, host::Point p);
