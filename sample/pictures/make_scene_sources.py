#!/usr/bin/env python3
"""Draws the picture sources (PNG) of the sample's layer scene from code, in the style of make_sources.py.

    python3 sample/pictures/make_scene_sources.py [FOLDER]

ta_friend.png  120 x 240, RGBA: a second figure with a hard-edged mask (face 240, 200, 160)
ef_glass.png   200 x 120, RGBA: a pale glass panel (200, 240, 255) with a darker rim, shown translucently
ef_glow.png    160 x 160, RGBA: a warm disc (100, 60, 20) with a soft edge, brightened by colour offsets
"""
import math
import os
import sys

from make_sources import clamp, smoothstep, write_png


def friend(folder):
    w, h = 120, 240
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            head = math.hypot(x - 60, y - 50) <= 32
            hair = head and y < 38
            body = abs(x - 60) <= 46 - max(0, 110 - y) * 0.2 and 90 <= y < 236
            if hair:
                r, g, b = 120, 60, 30
            elif head:
                r, g, b = 240, 200, 160  # face
            elif body:
                r, g, b = 40, 150, 70  # coat
            else:
                r, g, b = 0, 0, 0
            a = 255 if (head or body) else 0
            row += bytes((r, g, b, a))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "ta_friend.png"), w, h, rows, True)


def glass(folder):
    w, h = 200, 120
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            rim = x < 4 or y < 4 or x >= w - 4 or y >= h - 4
            r, g, b = (90, 120, 160) if rim else (200, 240, 255)
            row += bytes((r, g, b, 255))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "ef_glass.png"), w, h, rows, True)


def glow(folder):
    w = h = 160
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            d = math.hypot(x - 80, y - 80)
            a = 255 * (1 - smoothstep(60.0, 76.0, d))
            row += bytes((100, 60, 20, clamp(a)))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "ef_glow.png"), w, h, rows, True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    friend(folder)
    glass(folder)
    glow(folder)


if __name__ == "__main__":
    main()
