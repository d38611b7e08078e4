#!/usr/bin/env python3
"""Draws the sample game's picture sources (PNG) from code, so they are our own and can be made again.

    python3 sample/pictures/make_sources.py [FOLDER]

logo.png      320 x 120, RGBA: the letters QVX with soft edges on a transparent ground
bg01.png      800 x 600, RGB: an evening sky with hills
ta_hero.png   160 x 320, RGBA: a simple figure whose edge fades out (a soft mask)
error.png      32 x 32, RGBA: a red cross, for the system picture "sys\\error"
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, rows, alpha):
    """rows: list of bytes objects, RGB or RGBA per pixel."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def clamp(v):
    return max(0, min(255, int(round(v))))


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def background(folder):
    w, h = 800, 600
    rows = []
    for y in range(h):
        row = bytearray()
        t = y / (h - 1)
        for x in range(w):
            # sky: deep blue at the top to orange at the horizon
            r, g, b = 30 + 200 * t, 40 + 110 * t, 110 - 40 * t
            hill1 = 430 + 40 * math.sin(x / 90.0) + 15 * math.sin(x / 23.0)
            hill2 = 500 + 30 * math.sin(x / 140.0 + 1.3)
            if y > hill2:
                r, g, b = 30, 70 + (y - hill2) * 0.1, 40
            elif y > hill1:
                r, g, b = 50, 100, 60
            # a sun near the horizon
            d = math.hypot(x - 600, y - 380)
            if d < 50:
                k = 1 - smoothstep(40, 50, d)
                r, g, b = r + (255 - r) * k, g + (220 - g) * k, b + (120 - b) * k
            row += bytes((clamp(r), clamp(g), clamp(b)))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "bg01.png"), w, h, rows, False)


# 5 x 7 block letters
LETTERS = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
}


def logo(folder):
    w, h = 320, 120
    cell = 12
    text = "QVX"
    origin_x, origin_y = 40, 18
    # coverage of each pixel by the letter blocks, softened by distance to the nearest block
    blocks = []
    for i, ch in enumerate(text):
        for r, line in enumerate(LETTERS[ch]):
            for c, bit in enumerate(line):
                if bit == "1":
                    x0 = origin_x + i * 6 * cell + c * cell
                    y0 = origin_y + r * cell
                    blocks.append((x0, y0, x0 + cell, y0 + cell))
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            best = 99.0
            for (x0, y0, x1, y1) in blocks:
                dx = max(x0 - x, 0, x - (x1 - 1))
                dy = max(y0 - y, 0, y - (y1 - 1))
                if dx > 4 or dy > 4:
                    continue
                best = min(best, math.hypot(dx, dy))
            a = 255 * (1 - smoothstep(0.0, 4.0, best)) if best < 99 else 0
            t = y / (h - 1)
            r, g, b = 255, 240 - 120 * t, 120 + 100 * t
            row += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "logo.png"), w, h, rows, True)


def hero(folder):
    w, h = 160, 320
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            # head: a circle; body: an ellipse below it
            head = math.hypot(x - 80, y - 60) - 40
            body = math.hypot((x - 80) / 60.0, (y - 210) / 100.0) - 1.0
            inside = min(head / 6.0, body * 12.0)
            a = 255 * (1 - smoothstep(-1.0, 1.0, inside))
            if head < 0:
                r, g, b = 250, 210, 180  # face
                if math.hypot(x - 65, y - 55) < 5 or math.hypot(x - 95, y - 55) < 5:
                    r, g, b = 40, 40, 60  # eyes
            else:
                r, g, b = 60 + y * 0.3, 90, 200 - y * 0.2  # coat
            row += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "ta_hero.png"), w, h, rows, True)


def error_picture(folder):
    w = h = 32
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            on_cross = abs(x - y) <= 3 or abs(x - (w - 1 - y)) <= 3
            row += bytes((220, 30, 30, 255) if on_cross else (0, 0, 0, 0))
        rows.append(bytes(row))
    write_png(os.path.join(folder, "error.png"), w, h, rows, True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    background(folder)
    logo(folder)
    hero(folder)
    error_picture(folder)


if __name__ == "__main__":
    main()
