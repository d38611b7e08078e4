#!/usr/bin/env python3
"""Draws the sample game's message window pictures (PNG) from code.

    python3 sample/pictures/make_window.py [FOLDER]

ta_meswin.png   760 x 160, RGBA: a deep blue panel, see-through inside, with a light rim
ta_namewin.png  200 x 40,  RGBA: the name plate in the same style
mes_cur.png      96 x 24,  RGBA: the wait cursor, four frames of a small arrow bobbing down
"""
import math
import os
import sys

from make_sources import clamp, write_png


def panel(width, height, radius, inside_alpha):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            # Distance outside the rounded rectangle's inner core (0 inside).
            dx = max(radius - x, 0, x - (width - 1 - radius))
            dy = max(radius - y, 0, y - (height - 1 - radius))
            d = math.hypot(dx, dy)
            edge = radius - d  # > 0 inside the shape
            if edge <= 0:
                row += bytes((0, 0, 0, 0))
                continue
            coverage = min(1.0, edge)  # soft outer edge
            rim = 2.5 - min(x, y, width - 1 - x, height - 1 - y, 2.5) if d == 0 else max(0.0, 3 - edge)
            shade = 0.55 + 0.45 * (1 - y / height)
            if rim > 0:
                r, g, b, a = 200, 220, 255, 255
            else:
                r, g, b, a = 20 * shade, 40 * shade, 110 * shade, inside_alpha
            row += bytes((clamp(r), clamp(g), clamp(b), clamp(a * coverage)))
        rows.append(bytes(row))
    return rows


def cursor(frame_size=24, frames=4):
    rows = []
    for y in range(frame_size):
        row = bytearray()
        for f in range(frames):
            drop = [0, 2, 4, 2][f]
            for x in range(frame_size):
                # A downward triangle 14 wide and 9 high, moved down by `drop` pixels.
                ty = y - 6 - drop
                half = 7 - ty * 7 / 9
                inside = 0 <= ty < 9 and abs(x + 0.5 - frame_size / 2) <= half
                edge = half - abs(x + 0.5 - frame_size / 2)
                a = 255 * min(1.0, max(0.0, edge + 0.5)) if 0 <= ty < 9 else 0
                row += bytes((255, 240, 180, clamp(a))) if inside or a > 0 else bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(folder, "ta_meswin.png"), 760, 160, panel(760, 160, 12, 190), True)
    write_png(os.path.join(folder, "ta_namewin.png"), 200, 40, panel(200, 40, 10, 220), True)
    write_png(os.path.join(folder, "mes_cur.png"), 96, 24, cursor(), True)


if __name__ == "__main__":
    main()
