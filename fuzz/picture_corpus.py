#!/usr/bin/env python3
"""Makes the seed corpora of the dwq and picture_pack fuzz targets with qvxpack.

    python3 fuzz/picture_corpus.py BUILD_DIR

Tiny PNG sources (drawn here) are packed by BUILD_DIR/qvxpack into .dwq files of every kind
(fuzz/corpus/dwq/) and into a pack whose index goes to fuzz/corpus/picture_pack/, with a few
hand-made indexes beside it.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixel, alpha):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            raw += bytes((r, g, b, a) if alpha else (r, g, b))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
                  chunk(b"IEND", b""))


def index(names_offsets):
    """A .gtb from (name, data offset) pairs, as given (sorted or not)."""
    names = bytearray()
    name_offsets = []
    for name, _ in names_offsets:
        name_offsets.append(len(names))
        names += name + b"\0"
    out = struct.pack("<i", len(names_offsets))
    out += b"".join(struct.pack("<I", o) for o in name_offsets)
    out += b"".join(struct.pack("<I", d) for _, d in names_offsets)
    return out + bytes(names)


def main():
    qvxpack = os.path.join(sys.argv[1], "qvxpack")
    dwq_dir = os.path.join(HERE, "corpus", "dwq")
    pack_dir = os.path.join(HERE, "corpus", "picture_pack")
    os.makedirs(dwq_dir, exist_ok=True)
    os.makedirs(pack_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        colorful = os.path.join(tmp, "colorful.png")
        few = os.path.join(tmp, "few.png")
        write_png(colorful, 13, 9, lambda x, y: (x * 19 % 256, y * 27 % 256, (x * y * 7) % 256,
                                                  0 if x < 2 else min(255, x * 30)), True)
        write_png(few, 11, 7, lambda x, y: ((x // 3) * 80, 40, (y // 2) * 60, 255 if (x + y) % 5 else 128), True)
        kinds = [
            ("plain", colorful, ["--kind=plain", "--no-mask"]),
            ("plain_mask", colorful, ["--kind=plain", "--mask"]),
            ("plain_mask_rect", colorful, ["--kind=plain", "--mask", "--rect"]),
            ("plain8", few, ["--kind=plain8", "--no-mask"]),
            ("plain8_mask", few, ["--kind=plain8", "--mask", "--negative-height"]),
            ("rowcoded", few, ["--kind=rowcoded", "--rect=1,1,9,6"]),
            ("jpeg444", colorful, ["--kind=jpeg", "--sampling=444", "--no-mask"]),
            ("jpeg420_mask", colorful, ["--kind=jpeg", "--sampling=420", "--mask", "--rect"]),
            ("jpeg422", colorful, ["--kind=jpeg", "--sampling=422", "--quality=50", "--no-mask"]),
            ("png", colorful, ["--kind=png", "--no-mask"]),
            ("png_alpha", colorful, ["--kind=png", "--mask", "--rect"]),
        ]
        pack_src = os.path.join(tmp, "pack")
        os.makedirs(pack_src)
        for name, src, options in kinds:
            out = os.path.join(dwq_dir, name + ".dwq")
            subprocess.run([qvxpack, "dwq"] + options + [src, out], check=True)
            if name in ("plain_mask", "rowcoded", "jpeg444"):
                with open(out, "rb") as f, open(os.path.join(pack_src, name.upper() + ".dwq"), "wb") as g:
                    g.write(f.read())
        # A PNG payload whose header states another size: the picture takes the PNG's own.
        with open(os.path.join(dwq_dir, "png.dwq"), "rb") as f:
            differs = bytearray(f.read())
        struct.pack_into("<ii", differs, 36, 99, -3)
        with open(os.path.join(dwq_dir, "png_header_size_differs.dwq"), "wb") as f:
            f.write(differs)
        subprocess.run([qvxpack, "pack", pack_src, os.path.join(tmp, "seed")], check=True)
        with open(os.path.join(tmp, "seed.gtb"), "rb") as f, open(os.path.join(pack_dir, "packed.gtb"), "wb") as g:
            g.write(f.read())
    hand = {
        "one.gtb": index([(b"bg01", 0)]),
        "two_byte_names.gtb": index([(b"a", 0), (b"\x82\xa0\x82\xa2", 10), (b"\x88\x9f", 900)]),
        "unsorted.gtb": index([(b"b", 0), (b"a", 5)]),
        "offsets_down.gtb": index([(b"a", 50), (b"b", 5)]),
        "reversed.gtb": index([(b"e", 40), (b"d", 30), (b"c", 20), (b"b", 10), (b"a", 0)]),
        "repeated_and_empty.gtb": index([(b"", 0), (b"a", 0), (b"a", 7), (b"c", 7), (b"c", 3)]),
        "name_outside.gtb": index([(b"a", 0), (b"b", 9)])[:4] + struct.pack("<I", 0x1000) + index([(b"a", 0), (b"b", 9)])[8:],
        "offset_past_2gib.gtb": index([(b"a", 0), (b"b", 0x90000000), (b"c", 12)]),
        "zero_count.gtb": struct.pack("<i", 0),
        "huge_count.gtb": struct.pack("<i", 0x7FFFFFFF) + b"\0" * 12,
    }
    for name, data in hand.items():
        with open(os.path.join(pack_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
