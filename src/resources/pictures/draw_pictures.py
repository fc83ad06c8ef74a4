#!/usr/bin/env python3
"""Draws the program's icon and its two product-information pictures and
writes them as C++ tables (pictures_data.cpp beside this script).

Every picture uses the same 16-colour palette; pels are palette indices, rows
from the top down. Run it again after changing a drawing:
    python3 src/resources/pictures/draw_pictures.py
"""
import os

PALETTE = [
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
]
BLACK, NAVY, DKGREEN, TEAL, MAROON, PURPLE, OLIVE, SILVER = range(8)
GREY, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE = range(8, 16)

# A 5x7 pixel alphabet of our own, only the letters we need.
GLYPHS = {
    'G': ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    'l': ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    'm': ["00000", "00000", "11010", "10101", "10101", "10101", "10101"],
    'e': ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    't': ["01000", "01000", "11100", "01000", "01000", "01001", "00110"],
    '2': ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '9': ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ' ': ["00000"] * 7,
}


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def box(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c, dash=0):
        n = 0
        for x in range(x0, x1 + 1):
            for y in (y0, y1):
                if not dash or (x // dash) % 2 == 0:
                    self.set(x, y, c)
        for y in range(y0, y1 + 1):
            for x in (x0, x1):
                if not dash or (y // dash) % 2 == 0:
                    self.set(x, y, c)
        return n

    def hline(self, x0, x1, y, c):
        self.box(x0, y, x1, y, c)

    def vline(self, x, y0, y1, c):
        self.box(x, y0, x, y1, c)

    def text(self, s, x, y, scale, c, shadow=None):
        for ch in s:
            g = GLYPHS[ch]
            for gy, row in enumerate(g):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        if shadow is not None:
                            self.box(x + gx * scale + 1, y + gy * scale + 1,
                                     x + gx * scale + scale, y + gy * scale + scale, shadow)
                        self.box(x + gx * scale, y + gy * scale,
                                 x + gx * scale + scale - 1, y + gy * scale + scale - 1, c)
            x += 6 * scale

    def sparkle(self, cx, cy, r, c, core=WHITE):
        for d in range(-r, r + 1):
            self.set(cx + d, cy, c)
            self.set(cx, cy + d, c)
        for d in range(-(r // 2), r // 2 + 1):
            self.set(cx + d, cy + d, c)
            self.set(cx + d, cy - d, c)
        self.set(cx, cy, core)


def monitor(cv, x0, y0, x1, y1):
    """A screen with a stand; returns the inner screen rectangle."""
    cv.box(x0, y0, x1, y1, SILVER)
    cv.frame(x0, y0, x1, y1, BLACK)
    cv.hline(x0 + 1, x1 - 1, y0 + 1, WHITE)
    cv.vline(x0 + 1, y0 + 1, y1 - 1, WHITE)
    sx0, sy0, sx1, sy1 = x0 + 3, y0 + 3, x1 - 3, y1 - 3
    # Sky over hills, in plain colours with a little ordered mixing.
    for y in range(sy0, sy1 + 1):
        for x in range(sx0, sx1 + 1):
            t = (y - sy0) / max(1, sy1 - sy0)
            hill = sy0 + (sy1 - sy0) * (0.62 + 0.12 * ((x - sx0) % 23 - 11) ** 2 / 121.0 - 0.12)
            if y > hill:
                c = DKGREEN if (x + y) % 3 else GREEN
            elif t < 0.35:
                c = NAVY if (x + y) % 2 else BLUE
            else:
                c = BLUE if (x * 3 + y) % 4 else CYAN
            cv.set(x, y, c)
    cv.frame(sx0 - 1, sy0 - 1, sx1 + 1, sy1 + 1, GREY)
    return sx0, sy0, sx1, sy1


def draw_icon():
    cv = Canvas(32, 32, MAGENTA)  # magenta is the transparent index
    sx0, sy0, sx1, sy1 = monitor(cv, 2, 3, 29, 24)
    cv.box(13, 25, 18, 27, GREY)
    cv.box(8, 28, 23, 29, SILVER)
    cv.frame(8, 28, 23, 29, BLACK)
    cv.frame(sx0 + 4, sy0 + 3, sx1 - 6, sy1 - 4, YELLOW, dash=2)
    cv.sparkle(24, 6, 4, YELLOW)
    return cv


def draw_screen_picture():
    cv = Canvas(68, 68, SILVER)
    sx0, sy0, sx1, sy1 = monitor(cv, 4, 6, 63, 50)
    # Cross-hair and the green selection box, as the selection draws them.
    cx, cy = 40, 30
    for x in range(sx0, sx1 + 1):
        if (x // 2) % 2 == 0:
            cv.set(x, cy, WHITE)
    for y in range(sy0, sy1 + 1):
        if (y // 2) % 2 == 0:
            cv.set(cx, y, WHITE)
    cv.frame(16, 16, cx, cy, GREEN)
    cv.frame(15, 15, cx + 1, cy + 1, BLACK)
    cv.frame(16, 16, cx, cy, GREEN)
    # Stand.
    cv.box(28, 51, 39, 56, GREY)
    cv.box(18, 57, 49, 60, SILVER)
    cv.frame(18, 57, 49, 60, BLACK)
    cv.hline(19, 48, 58, WHITE)
    cv.sparkle(56, 12, 5, YELLOW)
    return cv


def draw_logo():
    cv = Canvas(155, 67, SILVER)
    cv.frame(0, 0, 154, 66, GREY)
    cv.frame(1, 1, 153, 65, WHITE)
    # The name, large, with a shadow.
    word = "Glimmet"
    scale = 3
    width = len(word) * 6 * scale - scale
    x = (155 - width) // 2
    cv.text(word, x, 8, scale, NAVY, shadow=GREY)
    # A band of the palette under it, like a strip of screen colours.
    band = [NAVY, BLUE, TEAL, CYAN, DKGREEN, GREEN, OLIVE, YELLOW, MAROON, RED, PURPLE, MAGENTA]
    bx = x
    seg = width // len(band)
    for i, c in enumerate(band):
        cv.box(bx + i * seg, 34, bx + (i + 1) * seg - 1, 37, c)
    cv.text("2.09", (155 - (4 * 6 * 2 - 2)) // 2, 44, 2, MAROON)
    cv.sparkle(x + width + 3, 9, 5, YELLOW)
    cv.sparkle(x - 6, 30, 3, WHITE, core=YELLOW)
    return cv


def emit(out, name, cv):
    out.append(f"const std::uint8_t {name}[{cv.w * cv.h}] = {{")
    for row in cv.p:
        out.append("    " + ",".join(str(v) for v in row) + ",")
    out.append("};")


def main():
    icon, screen, logo = draw_icon(), draw_screen_picture(), draw_logo()
    out = [
        "// Generated by draw_pictures.py from drawings of our own; do not edit by hand.",
        '#include "resources/pictures/pictures_data.h"',
        "",
        "namespace pictures {",
        "",
        "const host::Rgb kPalette16[16] = {",
        "    " + ", ".join(f"0x{c:06X}" for c in PALETTE) + ",",
        "};",
        "",
    ]
    emit(out, "kIconPels", icon)
    out.append("")
    emit(out, "kScreenPels", screen)
    out.append("")
    emit(out, "kLogoPels", logo)
    out += ["", "} // namespace pictures", ""]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "pictures_data.cpp"), "w") as f:
        f.write("\n".join(out))
    if os.environ.get("GLIM_PICTURE_PREVIEW"):
        from PIL import Image
        for name, cv in (("icon", icon), ("screen", screen), ("logo", logo)):
            im = Image.new("RGB", (cv.w, cv.h))
            im.putdata([((PALETTE[v] >> 16) & 255, (PALETTE[v] >> 8) & 255, PALETTE[v] & 255)
                        for row in cv.p for v in row])
            im.resize((cv.w * 4, cv.h * 4), Image.NEAREST).save(
                os.path.join(os.environ["GLIM_PICTURE_PREVIEW"], name + ".png"))


if __name__ == "__main__":
    main()
