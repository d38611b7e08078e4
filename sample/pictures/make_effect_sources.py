#!/usr/bin/env python3
"""Draws the picture sources (PNG) of the sample's effects scene from code, in the style of make_sources.py.

    python3 sample/pictures/make_effect_sources.py [FOLDER]

bg_street.png  800 x 600, RGB: a street by day: pale sky, a row of houses with dark windows, the road
bg_night.png   800 x 600, RGB: the same street by night: dark sky, stars, lit windows, a street lamp
ef_dusk.png    800 x 600, RGB: the mask of the wipe from day to night, grey from white (the sky, which
               darkens first) at the top to black at the bottom
ef_eyes.png     96 x 16, RGB: the heroine's (ta_hero's) eyes as two cels of 48 x 16 side by side, half
               shut and shut, drawn over her face colour for the rectangle (56, 47) .. (104, 63) of her picture
"""
import math
import os
import sys

sys.dont_write_bytecode = True
from make_sources import clamp, write_png  # noqa: E402

W, H = 800, 600

# The houses: left edge, width, roof height (y of the roof line). The road starts at ROAD_Y.
HOUSES = [(0, 150, 250), (150, 170, 190), (320, 140, 270), (460, 200, 160), (660, 140, 230)]
ROAD_Y = 470
# Windows: 40 x 50, in a grid inside each house from 30 below its roof.
WINDOW_W, WINDOW_H = 40, 50


def house_at(x, y):
    for left, width, roof in HOUSES:
        if left <= x < left + width and roof <= y < ROAD_Y:
            return left, width, roof
    return None


def window_at(x, y, house):
    left, width, roof = house
    if x - left < 20 or y - roof < 30:
        return False
    # the window of this cell of the grid, kept only when it fits whole inside the wall's margins
    wx, wy = left + 20 + (x - left - 20) // 70 * 70, roof + 30 + (y - roof - 30) // 80 * 80
    fits = wx + WINDOW_W <= left + width - 20 and wy + WINDOW_H <= ROAD_Y - 40
    return fits and x < wx + WINDOW_W and y < wy + WINDOW_H


def street(folder, night):
    rows = []
    for y in range(H):
        row = bytearray()
        t = y / (H - 1)
        for x in range(W):
            house = house_at(x, y)
            if y >= ROAD_Y:
                # the road, with a pale line down its middle
                line = 530 <= y < 536 and (x // 60) % 2 == 0
                if night:
                    r, g, b = (90, 90, 70) if line else (30, 30, 40)
                else:
                    r, g, b = (240, 240, 220) if line else (110, 110, 120)
            elif house is not None:
                shade = (house[0] // 10) % 3 * 12
                if window_at(x, y, house):
                    r, g, b = (255, 214, 110) if night else (70, 90, 120)
                elif night:
                    r, g, b = 40 + shade, 36 + shade, 60
                else:
                    r, g, b = 200 - shade, 170 - shade, 140
            elif night:
                r, g, b = 10 + 20 * t, 14 + 26 * t, 50 + 40 * t
                if ((x * 73856093) ^ (y * 19349663)) % 1300 == 0:
                    r, g, b = 250, 250, 230  # a star
            else:
                r, g, b = 150 + 80 * t, 200 + 40 * t, 250
            if night:
                # a street lamp at x 90 with its light on the road
                if 88 <= x < 93 and 330 <= y < ROAD_Y:
                    r, g, b = 20, 20, 20
                d = math.hypot(x - 90, y - 326)
                if d < 9:
                    r, g, b = 255, 250, 200
                elif y >= ROAD_Y:
                    k = max(0.0, 1 - math.hypot((x - 90) / 120.0, (y - 520) / 40.0))
                    r, g, b = r + (200 - r) * k, g + (180 - g) * k, b + (110 - b) * k
            row += bytes((clamp(r), clamp(g), clamp(b)))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "bg_night.png" if night else "bg_street.png"), W, H, rows, False)


def dusk(folder):
    rows = []
    for y in range(H):
        v = clamp(255 - 255 * y / (H - 1))
        rows.append(bytes((v, v, v)) * W)
    write_png(os.path.join(folder, "ef_dusk.png"), W, H, rows, False)


# ta_hero's face and eyes (make_sources.py): face (250, 210, 180), eyes of radius 5 at (65, 55) and
# (95, 55). The cels cover the rectangle from (56, 47) of her picture.
FACE = (250, 210, 180)
EYE = (40, 40, 60)
LID = (222, 176, 150)
LASH = (70, 40, 40)
CEL_X, CEL_Y, CEL_W, CEL_H = 56, 47, 48, 16


def eyes(folder):
    rows = []
    for cy in range(CEL_H):
        row = bytearray()
        for cel in range(2):
            for cx in range(CEL_W):
                x, y = CEL_X + cx, CEL_Y + cy
                colour = FACE
                for ex in (65, 95):
                    d = math.hypot(x - ex, y - 55)
                    if cel == 0 and d < 5:
                        # half shut: the lid over the upper half, the eye below it
                        colour = LID if y < 55 else EYE
                        if y == 55:
                            colour = LASH
                    elif cel == 1 and abs(x - ex) <= 6 and y == 56 + (abs(x - ex) >= 5):
                        colour = LASH  # shut: a line of lashes curving down at its ends
                row += bytes(colour)
        rows.append(bytes(row))
    write_png(os.path.join(folder, "ef_eyes.png"), 2 * CEL_W, CEL_H, rows, False)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    street(folder, False)
    street(folder, True)
    dusk(folder)
    eyes(folder)


if __name__ == "__main__":
    main()
