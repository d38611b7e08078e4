#!/usr/bin/env python3
"""Draws the sample game's pictogram strip (PNG) from code, so it is our own and can be made again.

    python3 sample/pictures/make_pictograms.py [FOLDER]

pictograms.png  1000 x 48, RGBA: pictograms 1..20 side by side in cells of 50 x 48, white ink on a
                transparent ground, drawn at twice the size they show at (25 x 24 at font size 24).
                `qvxpack pictograms` turns the strip into the sheet "sys\\spfont24".

The first eleven are the cells the message text uses: 1 ellipsis, 2 3 4 the start, middle and end of
a long dash, then the pictograms the markup names with one character: 5 heart (心), 6 drop of sweat
(汗), 7 bolt of anger (怒), 8 arrow on its way (足), 9 cat (猫), 10 puff of breath (息), 11 flower
(薔). The rest are free for games: 12 star, 13 note, 14 sun, 15 circle, 16 triangle, 17 square,
18 diamond, 19 cross, 20 moon.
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


# Sheet cell -> the shape drawn in it (shape numbers as in `shape` below).
SHEET = {1: 20, 2: 21, 3: 22, 4: 23, 5: 1, 6: 4, 7: 18, 8: 15, 9: 24, 10: 13, 11: 19,
         12: 2, 13: 3, 14: 5, 15: 6, 16: 7, 17: 8, 18: 9, 19: 10, 20: 11}


def ink(n, x, y):
    """True where sheet cell n (1..20) is covered; (x, y) from the cell's top-left corner."""
    return shape(SHEET[n], x, y)


def shape(n, x, y):
    """True where shape n is covered."""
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
    # The long dash: a bar through the middle of the cell, open to the next cell on the joining sides,
    # so that a start, middles and an end draw one unbroken line.
    if n == 21:
        return 8 <= x and 22 <= y <= 26
    if n == 22:
        return 22 <= y <= 26
    if n == 23:
        return x <= 41 and 22 <= y <= 26
    if n == 24:  # cat: a round face with two ears
        return (math.hypot(dx, y - 28) <= 16 or inside_polygon(x, y, [(10, 22), (12, 4), (22, 15)])
                or inside_polygon(x, y, [(40, 22), (38, 4), (28, 15)])) and not (
                    math.hypot(x - 19, y - 27) <= 2.5 or math.hypot(x - 31, y - 27) <= 2.5)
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
