#!/usr/bin/env python3
"""Draws the sample game's pictogram strip (PNG) from code, so it is our own and can be made again.

    python3 sample/pictures/make_pictograms.py [FOLDER]

pictograms.png  1000 x 48, RGBA: pictograms 1..20 side by side in cells of 50 x 48, white ink on a
                transparent ground, drawn at twice the size they show at (25 x 24 at font size 24).
                `qvxpack pictograms` turns the strip into the sheet "sys\\spfont24".

 1 heart   2 star    3 note     4 drop     5 sun      6 circle   7 triangle  8 square
 9 diamond 10 cross  11 moon    12 bang    13 ring    14 plus    15 arrow    16 up arrow
17 check  18 bolt    19 flower  20 dots
"""
import math
import os
import sys

from make_sources import write_png

CELL_W, CELL_H = 50, 48


def inside_polygon(x, y, points):
    hit = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def star_points(cx, cy, outer, inner, n=5):
    points = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / n
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width


STAR = star_points(25, 25, 22, 9)
BOLT = [(30, 2), (12, 27), (24, 27), (18, 46), (38, 19), (26, 19)]


def ink(n, x, y):
    """True where pictogram n (1..20) is covered; (x, y) from the cell's top-left corner."""
    cx, cy = 25, 24
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    if n == 1:  # heart
        u, v = dx / 19.0, -(dy + 2) / 19.0
        return (u * u + v * v - 1) ** 3 - u * u * v * v * v <= 0
    if n == 2:
        return inside_polygon(x, y, STAR)
    if n == 3:  # note: head and stem and flag
        return (math.hypot((x - 18) / 1.3, y - 36) <= 8 or (26 <= x <= 29 and 6 <= y <= 36)
                or near_segment(x, y, (28, 7), (40, 16), 3))
    if n == 4:  # drop
        return (r <= 14 and dy >= -4) or (dy < -4 and abs(dx) <= (dy + 24) * 0.7 and dy > -22)
    if n == 5:  # sun: disc and rays
        return r <= 11 or (16 <= r <= 22 and (math.atan2(dy, dx) * 8 / math.pi) % 2 < 0.8)
    if n == 6:
        return r <= 20
    if n == 7:
        return inside_polygon(x, y, [(25, 3), (46, 44), (4, 44)])
    if n == 8:
        return 6 <= x <= 44 and 5 <= y <= 43
    if n == 9:
        return abs(dx) / 21 + abs(dy) / 22 <= 1
    if n == 10:  # cross
        return near_segment(x, y, (8, 7), (42, 41), 4.5) or near_segment(x, y, (42, 7), (8, 41), 4.5)
    if n == 11:  # crescent moon
        return r <= 20 and math.hypot(x - 34, y - 18) > 17
    if n == 12:  # exclamation mark
        return (21 <= x <= 29 and 3 <= y <= 32) or math.hypot(dx, y - 41) <= 5
    if n == 13:
        return 13 <= r <= 20
    if n == 14:
        return (20 <= x <= 30 and 4 <= y <= 44) or (5 <= x <= 45 and 19 <= y <= 29)
    if n == 15:  # arrow right
        return (4 <= x <= 30 and 19 <= y <= 29) or inside_polygon(x, y, [(28, 6), (47, 24), (28, 42)])
    if n == 16:  # arrow up
        return (20 <= x <= 30 and 20 <= y <= 45) or inside_polygon(x, y, [(4, 24), (25, 3), (46, 24)])
    if n == 17:  # check mark
        return near_segment(x, y, (6, 24), (19, 38), 4.5) or near_segment(x, y, (19, 38), (44, 8), 4.5)
    if n == 18:
        return inside_polygon(x, y, BOLT)
    if n == 19:  # flower: five petals round a centre
        if r <= 6:
            return True
        for k in range(5):
            a = -math.pi / 2 + k * 2 * math.pi / 5
            if math.hypot(x - (cx + 12 * math.cos(a)), y - (cy + 12 * math.sin(a))) <= 8:
                return True
        return False
    if n == 20:  # three dots
        return any(math.hypot(x - px, y - 24) <= 5 for px in (9, 25, 41))
    return False


def pictograms(folder):
    width = CELL_W * 20
    rows = []
    for y in range(CELL_H):
        row = bytearray()
        for x in range(width):
            n = x // CELL_W + 1
            on = ink(n, x % CELL_W, y)
            row += bytes((255, 255, 255, 255)) if on else bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "pictograms.png"), width, CELL_H, rows, True)


if __name__ == "__main__":
    pictograms(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
