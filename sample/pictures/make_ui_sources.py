#!/usr/bin/env python3
"""Draws the sample game's pointer and notice tag (PNG) from code, so they are our own and can be made again.

    python3 sample/pictures/make_ui_sources.py [FOLDER]

ta_mouse.png    32 x 64, RGBA: the game mouse, an arrow with a dark outline; row 0 the normal pointer,
                row 1 the same arrow in amber (game mouse mode 1)
ta_notice.png  160 x 40, RGB: a notice tag, a framed plate with a bell mark and three text bars
"""
import os
import sys

sys.dont_write_bytecode = True
from make_sources import clamp, write_png  # noqa: E402

# The arrow's outline as rows of '#' (outline) and 'o' (fill), hot spot at the tip (1, 1).
ARROW = [
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooooooo#",
    "#oooooooooo#",
    "#oooooo#####",
    "#ooo#oo#",
    "#oo##oo#",
    "#o#  #oo#",
    "##   #oo#",
    "#     #oo#",
    "      #oo#",
    "       ##",
]


def mouse(folder):
    w, h = 32, 64
    fills = [(250, 250, 255), (255, 190, 60)]
    rows = []
    for y in range(h):
        kind, ay = divmod(y, 32)
        row = bytearray()
        for x in range(w):
            ax = x - 1
            line = ARROW[ay - 1] if 1 <= ay <= len(ARROW) else ""
            c = line[ax] if 0 <= ax < len(line) else " "
            if c == "#":
                row += bytes((20, 20, 40, 255))
            elif c == "o":
                r, g, b = fills[kind]
                shade = 1.0 - 0.25 * (ay / len(ARROW))
                row += bytes((clamp(r * shade), clamp(g * shade), clamp(b * shade), 255))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "ta_mouse.png"), w, h, rows, True)


def notice(folder):
    w, h = 160, 40
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 2:
                r, g, b = 90, 60, 20  # frame
            else:
                t = y / (h - 1)
                r, g, b = 255, 235 - 40 * t, 170 - 60 * t  # warm plate
                # a bell: a dome and a clapper
                dx, dy = x - 20, y - 19
                if (dx * dx) / 64 + (dy * dy) / 100 <= 1 and y <= 24 or (abs(dx) <= 9 and 24 <= y <= 26) or \
                        (dx * dx + (y - 29) ** 2 <= 4):
                    r, g, b = 200, 120, 20
                # three bars that stand for the text
                for i, length in enumerate((96, 80, 60)):
                    if 40 <= x < 40 + length and 10 + i * 8 <= y < 14 + i * 8:
                        r, g, b = 70, 50, 30
            row += bytes((clamp(r), clamp(g), clamp(b)))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "ta_notice.png"), w, h, rows, False)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    mouse(folder)
    notice(folder)


if __name__ == "__main__":
    main()
