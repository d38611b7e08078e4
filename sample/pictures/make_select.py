#!/usr/bin/env python3
"""Draws the sample game's choice window and choice cursor (PNG) from code.

    python3 sample/pictures/make_select.py [FOLDER]

ta_win_select.png  760 x 212, RGBA: the choice panel, in the message window's style
ta_select01.png    660 x 240, RGBA: the cursor, eight 30-pixel patterns stacked downwards, a bar of
                   light whose glow swells and fades
"""
import math
import os
import sys

from make_sources import clamp, write_png
from make_window import panel

CURSOR_WIDTH = 660
CURSOR_HEIGHT = 30
CURSOR_PATTERNS = 8


def cursor():
    rows = []
    for p in range(CURSOR_PATTERNS):
        glow = 0.5 + 0.5 * math.sin(p / CURSOR_PATTERNS * 2 * math.pi)  # 0..1 over the run
        for y in range(CURSOR_HEIGHT):
            row = bytearray()
            # Rounded ends: the bar narrows near its top and bottom rows.
            vy = abs(y + 0.5 - CURSOR_HEIGHT / 2) / (CURSOR_HEIGHT / 2)
            for x in range(CURSOR_WIDTH):
                ends = min(x + 0.5, CURSOR_WIDTH - x - 0.5) / 14.0  # fades in over the end pixels
                body = max(0.0, 1.0 - vy * vy) * min(1.0, ends)
                a = body * (110 + 90 * glow)
                r = 120 + 100 * glow
                g = 180 + 60 * glow
                b = 255
                row += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))
            rows.append(bytes(row))
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(folder, "ta_win_select.png"), 760, 212, panel(760, 212, 14, 200), True)
    write_png(os.path.join(folder, "ta_select01.png"), CURSOR_WIDTH, CURSOR_HEIGHT * CURSOR_PATTERNS, cursor(), True)


if __name__ == "__main__":
    main()
