// What the selection shows: the box, the cross-hair with its size read-out.
// On a screen of 8 bits or fewer they are drawn in exclusive-or mix (a green
// box, a white cross-hair and text), so that drawing one again removes it;
// on others as a frame of black and white dashes, a dashed cross-hair and
// the read-out on a plate, which show on any picture and are removed by
// putting the screen back under them.
#pragma once
#include "capture/select_frame.h"
#include "host/types.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The pointer lies within the box, edges included.
bool InsideBox(const SelectionState& s, host::Point p);

// A screen of so many bits a pel or fewer takes the exclusive-or figures.
inline constexpr std::int32_t kXorFiguresBits = 8;

// The figures on the screen's presentation space (cx by cy pels); each call
// shows its change on the screen before it returns.
class SelectionFigures {
  public:
    SelectionFigures(host::Hps hps, std::int32_t cx, std::int32_t cy, bool xorMix);

    void Draw(const SelectionState& s);
    // From the figures of one state to those of the next: only what changed
    // is drawn again.
    void Change(const SelectionState& from, const SelectionState& to);
    // The screen as it was under the figures of the state.
    void Erase(const SelectionState& s);

  private:
    struct Scene {
        Figure frame, cross, plate;
        std::string text;
        host::Point textAt;
    };
    Scene Compose(const SelectionState& s) const;
    void Paint(const Scene& scene, const std::vector<host::Rect>& within);
    void XorBox(const SelectionState& s, std::vector<host::Rect>* bands);
    void XorCross(const SelectionState& s, std::vector<host::Rect>* bands);

    host::Hps hps_;
    std::int32_t cx_, cy_;
    bool xor_;
};
