"""frame_figures.py <shot> <reference> <x1> <y1> <x2> <y2> <cross x> <cross y>:
the selection's figures of a screen of many colours on the shot, against the
frozen screen (X coordinates, top-left origin): the box's frame three pels
wide inside it, black with its middle ring in white and black dashes of 6;
the cross-hair's column and row in white and black dashes of 4, edged in
black; the read-out's plate beside it, black with white text; and the screen
unchanged far from all of them. Dashes count from the screen's lower-left
corner, as the program's coordinates do. Exits 1 with what differs."""
import sys

from PIL import Image

shot, ref = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
x1, y1, x2, y2, cx, cy = map(int, sys.argv[3:9])
x1, x2 = sorted((x1, x2))
y1, y2 = sorted((y1, y2))
w, h = shot.size
BLACK, WHITE = (0, 0, 0), (255, 255, 255)
at = shot.getpixel


def dash(v, n):
    return WHITE if (v // n) % 2 == 0 else BLACK


def near_cross(x, y):
    return abs(x - cx) <= 1 or abs(y - cy) <= 1


# The plate lies within this of the cross-hair, above and right of it (or
# turned where the screen ends).
def near_plate(x, y):
    return abs(x - cx) <= 80 and abs(y - cy) <= 30


faults = []
wrong = 0
# The frame along the top and the left, away from the cross-hair and plate.
for x in range(x1 + 3, x2 - 2):
    if near_cross(x, y1) or near_plate(x, y1):
        continue
    wrong += at((x, y1)) != BLACK or at((x, y1 + 2)) != BLACK
    wrong += at((x, y1 + 1)) != dash(x, 6)
for y in range(y1 + 3, y2 - 2):
    if near_cross(x1, y) or near_plate(x1, y):
        continue
    wrong += at((x1, y)) != BLACK or at((x1 + 2, y)) != BLACK
    wrong += at((x1 + 1, y)) != dash(h - 1 - y, 6)
if wrong:
    faults.append(f"{wrong} pels of the frame off its pattern")
# The cross-hair's column and row, away from the box and the plate.
wrong = 0
for y in range(h):
    if abs(y - cy) > 1 and not (y1 <= y <= y2) and not near_plate(cx, y):
        wrong += at((cx, y)) != dash(h - 1 - y, 4)
        wrong += at((cx - 1, y)) != BLACK or at((cx + 1, y)) != BLACK
for x in range(w):
    if abs(x - cx) > 1 and not (x1 <= x <= x2) and not near_plate(x, cy):
        wrong += at((x, cy)) != dash(x, 4)
        wrong += at((x, cy - 1)) != BLACK or at((x, cy + 1)) != BLACK
if wrong:
    faults.append(f"{wrong} pels of the cross-hair off its pattern")
# The plate: mostly black, some white text on it.
def near_frame(x, y):
    inside = x1 <= x <= x2 and y1 <= y <= y2
    return inside and min(x - x1, x2 - x, y - y1, y2 - y) < 3


plate = [at((x, y)) for x in range(w) for y in range(h)
         if near_plate(x, y) and abs(x - cx) > 3 and abs(y - cy) > 3 and not near_frame(x, y)]
black = sum(p == BLACK for p in plate)
white = sum(p == WHITE for p in plate)
if black < 200 or white < 20:
    faults.append(f"no plate with text: {black} black and {white} white pels near the pointer")
# Nothing else changed.
quiet = sum(at((x, y)) != ref.getpixel((x, y)) for x in range(0, w, 2) for y in range(0, h, 2)
            if not near_cross(x, y) and not near_plate(x, y)
            and not (x1 <= x <= x2 and y1 <= y <= y2))
if quiet:
    faults.append(f"{quiet} pels changed far from the figures")
if faults:
    sys.exit("; ".join(faults))
