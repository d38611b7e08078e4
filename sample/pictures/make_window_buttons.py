#!/usr/bin/env python3
"""Draws the sample game's window buttons (PNG) from code, so they are our own and can be made again.

    python3 sample/pictures/make_window_buttons.py [FOLDER]

ta_optbtn.png   384 x 26, RGBA: the option button, four 96 x 26 states side by side (normal, pointed,
                clicked, disabled): a rounded plate with a menu mark (three bars) and a gear dot
ta_skipbtn.png  384 x 26, RGBA: the skip-film button in the same four states: a plate with a
                fast-forward mark (two triangles and a bar)
"""
import os
import sys

sys.dont_write_bytecode = True
from make_sources import clamp, write_png  # noqa: E402

W, H = 96, 26
# Plate colours per state: normal, pointed, clicked, disabled.
PLATES = {
    "option": [(40, 70, 120), (70, 110, 180), (230, 170, 60), (90, 90, 90)],
    "skip": [(110, 40, 80), (170, 70, 120), (230, 170, 60), (90, 90, 90)],
}


def inside_rounded(x, y, r=7):
    """True inside a W x H plate with corners of radius r."""
    cx = min(max(x, r), W - 1 - r)
    cy = min(max(y, r), H - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def option_mark(x, y):
    # Three bars at the left, a round dot at the right.
    for bar in (7, 12, 17):
        if 14 <= x < 38 and bar <= y < bar + 3:
            return True
    return (x - 70) ** 2 + (y - 12.5) ** 2 <= 36 and (x - 70) ** 2 + (y - 12.5) ** 2 >= 6


def skip_mark(x, y):
    # Two triangles pointing right, then a bar.
    for left in (24, 42):
        dx = x - left
        if 0 <= dx < 16 and abs(y - 12.5) <= (16 - dx) * 0.55:
            return True
    return 60 <= x < 64 and 5 <= y < 21


def button(folder, name, kind, mark):
    rows = []
    for y in range(H):
        row = bytearray()
        for state in range(4):
            r, g, b = PLATES[kind][state]
            for x in range(W):
                if not inside_rounded(x, y):
                    row += bytes((0, 0, 0, 0))
                    continue
                edge = not inside_rounded(x, y, 7) or x in (0, W - 1) or y in (0, H - 1)
                if mark(x, y):
                    ink = (120, 120, 120) if state == 3 else (250, 250, 240)
                    row += bytes(ink + (255,))
                elif edge or not inside_rounded(min(max(x, 1), W - 2), min(max(y, 1), H - 2), 6):
                    row += bytes((20, 20, 30, 255))
                else:
                    shade = 1.15 - 0.3 * y / H
                    row += bytes((clamp(r * shade), clamp(g * shade), clamp(b * shade), 255))
        rows.append(bytes(row))
    write_png(os.path.join(folder, name), 4 * W, H, rows, True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    button(folder, "ta_optbtn.png", "option", option_mark)
    button(folder, "ta_skipbtn.png", "skip", skip_mark)


if __name__ == "__main__":
    main()
