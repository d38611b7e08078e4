#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets for the engine's other files and the tools' inputs:

    fuzz/corpus/scene_table/     scene lists (spt\\scene.dat), whole and damaged
    fuzz/corpus/result_file/     result files: the right size and near misses
    fuzz/corpus/user_font/       user fonts (.mft) made by `qvxpack mft` from glyph pictures, and
                                 damaged headers
    fuzz/corpus/png_file/        PNG files of every colour type, with and without transparency
    fuzz/corpus/pack_data/       picture packs made by `qvxpack dwq` and `qvxpack pack`, in the
                                 target's layout (u16 index size, index, data), and damaged ones
    fuzz/corpus/game_project/    qvxc project files: the sample game's and small ones
    fuzz/corpus/input_script/    headless input scripts

    python3 fuzz/file_corpus.py BUILD_DIR      (BUILD_DIR holds qvxpack)
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.path.join(HERE, "corpus")


def write(folder, name, data):
    path = os.path.join(CORPUS, folder)
    os.makedirs(path, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("cp932")
    with open(os.path.join(path, name), "wb") as out:
        out.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def words(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def scene_list(groups):
    """groups: [[(script, marked, [(entry, seen_mark), ...]), ...], ...] in the file's layout."""
    out = [0, len(groups)]
    for group in groups:
        out.append(len(group))
        for script, marked, parts in group:
            out += [-script if marked else script, len(parts)]
            out += [(e + 1) if seen else -(e + 1) for e, seen in parts]
    out[0] = 4 * len(out)
    return words(*out)


def png(width, height, colour_type, depth, rows, extra_chunks=b"", palette=None):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    if palette is not None:
        out += chunk(b"PLTE", palette)
    out += extra_chunks
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_seeds():
    w, h = 7, 5
    rgb = [b"".join(bytes((x * 30, y * 50, (x * y * 9) % 256)) for x in range(w)) for y in range(h)]
    rgba = [b"".join(bytes((x * 30, y * 50, 90, (x + y) * 20)) for x in range(w)) for y in range(h)]
    grey = [bytes((x + y) * 25 for x in range(w)) for y in range(h)]
    grey_alpha = [b"".join(bytes(((x + y) * 25, x * 36)) for x in range(w)) for y in range(h)]
    indexes = [bytes((x + y) % 4 for x in range(w)) for y in range(h)]
    palette = bytes((0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255))
    sixteen = [b"".join(struct.pack(">HHH", x * 9000, y * 12000, 40000) for x in range(w)) for y in range(h)]
    packed = [bytes([0b10110010]) for _ in range(h)]  # 1-bit grey, 7 pixels in one byte
    return {
        "rgb.png": png(w, h, 2, 8, rgb),
        "rgba.png": png(w, h, 6, 8, rgba),
        "grey.png": png(w, h, 0, 8, grey),
        "grey_alpha.png": png(w, h, 4, 8, grey_alpha),
        "palette.png": png(w, h, 3, 8, indexes, palette=palette),
        "palette_trns.png": png(w, h, 3, 8, indexes, palette=palette, extra_chunks=png_chunk(b"tRNS", bytes((0, 128)))),
        "rgb16.png": png(w, h, 2, 16, sixteen),
        "grey1.png": png(w, h, 0, 1, packed),
        "gamma.png": png(w, h, 2, 8, rgb, extra_chunks=png_chunk(b"gAMA", struct.pack(">I", 100000))),
        "cut_short.png": png(w, h, 2, 8, rgb)[:60],
        "huge_header.png": png(16385, 1, 0, 8, [bytes(1)]),
    }


def font_glyph_png(size, seed):
    rows = [b"".join(bytes((255, 255, 255, ((x * 37 + y * 11 + seed) * 53) % 256)) for x in range(size))
            for y in range(size)]
    return png(size, size, 6, 8, rows)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    qvxpack = os.path.join(sys.argv[1], "qvxpack")

    # Scene lists.
    write("scene_table", "empty.dat", scene_list([]))
    write("scene_table", "sample.dat", scene_list([[(2, False, [(0, True)])]]))
    write("scene_table", "groups.dat", scene_list([
        [(1, False, [(0, True), (3, False)]), (4, True, [(1, True)])],
        [],
        [(7, True, []), (0, False, [(9, True), (10, True), (11, False)])],
    ]))
    write("scene_table", "trailing_words.dat", scene_list([[(3, False, [(2, True)])]]) + words(99, -5))
    write("scene_table", "count_past_end.dat", words(16, 3, 1, 5, 2))
    write("scene_table", "negative_count.dat", words(8, -1))
    write("scene_table", "script_min.dat", words(20, 1, 1, -2 ** 31, 0))
    write("scene_table", "part_zero.dat", words(24, 1, 1, 2, 1, 0))
    write("scene_table", "short.dat", words(8)[:6])

    # PNG files.
    for name, data in png_seeds().items():
        write("png_file", name, data)

    # Result files.
    write("result_file", "rows.sav", words(*[(i * 7919 - 4000) for i in range(1024)]))
    write("result_file", "zero_rows.sav", bytes(4096))
    write("result_file", "one_short.sav", bytes(4095))
    write("result_file", "one_long.sav", bytes(4097))
    write("result_file", "empty.sav", b"")

    with tempfile.TemporaryDirectory() as tmp:
        # User fonts.
        for size, bits in ((8, 2), (12, 4), (9, 8)):
            glyphs = os.path.join(tmp, "glyphs%d" % size)
            os.makedirs(glyphs)
            for n, code in enumerate(("8140", "8141", "8142")):
                with open(os.path.join(glyphs, code + ".png"), "wb") as f:
                    f.write(font_glyph_png(size, n))
            out = os.path.join(tmp, "font%d.mft" % size)
            subprocess.run([qvxpack, "mft", "--bits=%d" % bits, "--size=%d" % size, glyphs, out], check=True)
            write("user_font", "size%d_bits%d.mft" % (size, bits), read(out))
        font = read(os.path.join(tmp, "font8.mft"))
        write("user_font", "header_only.mft", font[:64])
        write("user_font", "size_000.mft", font[:41] + b"000" + font[44:])
        write("user_font", "size_not_digits.mft", font[:41] + b"1x2" + font[44:])
        write("user_font", "bits_3.mft", font[:57] + b"3" + font[58:])
        write("user_font", "size_999.mft", font[:41] + b"999" + font[44:])
        write("user_font", "short.mft", font[:40])

        # Picture packs.
        sources = os.path.join(tmp, "pictures")
        os.makedirs(sources)
        pack_folder = os.path.join(tmp, "pack")
        os.makedirs(pack_folder)
        rgba = [b"".join(bytes((x * 40, y * 30, 100, 0 if x < 2 else 255)) for x in range(6)) for y in range(5)]
        few = [b"".join(bytes(((x // 2) * 100, 50, 0)) for x in range(6)) for y in range(4)]
        with open(os.path.join(sources, "rgba.png"), "wb") as f:
            f.write(png(6, 5, 6, 8, rgba))
        with open(os.path.join(sources, "few.png"), "wb") as f:
            f.write(png(6, 4, 2, 8, few))
        for name, source, options in (("BG01", "rgba.png", ["--kind=plain", "--mask"]),
                                      ("bg02", "few.png", ["--kind=rowcoded"]),
                                      ("bg03", "rgba.png", ["--kind=jpeg", "--sampling=420", "--mask"]),
                                      ("bg04", "rgba.png", ["--kind=png", "--mask"])):
            subprocess.run([qvxpack, "dwq"] + options + [os.path.join(sources, source),
                                                        os.path.join(pack_folder, name + ".dwq")], check=True)
        subprocess.run([qvxpack, "pack", pack_folder, os.path.join(tmp, "bg0")], check=True)
        index, data = read(os.path.join(tmp, "bg0.gtb")), read(os.path.join(tmp, "bg0.gpk"))

        def pack_input(index, data, keep8=False):
            out = struct.pack("<H", len(index)) + index + data
            return out + (b"\1" if keep8 else b"")

        write("pack_data", "pack.bin", pack_input(index, data))
        write("pack_data", "pack_keep8.bin", pack_input(index, data, True))
        write("pack_data", "data_cut_short.bin", pack_input(index, data[: len(data) * 2 // 3]))
        moved = bytearray(index)
        struct.pack_into("<I", moved, 4 + 4 * 4 + 4, 7)  # second entry's data offset
        write("pack_data", "offset_inside_entry.bin", pack_input(bytes(moved), data))
        past = bytearray(index)
        struct.pack_into("<I", past, 4 + 4 * 4 + 12, 0x7FFFFFFF)  # last entry far past the data
        write("pack_data", "offset_past_end.bin", pack_input(bytes(past), data))
        write("pack_data", "no_index.bin", pack_input(b"", data))

    # Project files.
    write("game_project", "sample.qvp", read(os.path.join(ROOT, "sample", "scripts", "project.qvp")))
    write("game_project", "small.qvp", "script main\nscript next \"story/next.qvs\"\nvar 100 count = -3\n"
                                       "var 200 clears\nfunction layer\ncommand selectplace\n"
                                       "group {\n  scene next: opening, nomark ending\n  scene next marked: epilogue\n}\n"
                                       "group {\n}\n")
    write("game_project", "errors.qvp", "script main\nscript main\nvar 1000 x\nvar 5 y = 99999999999\n"
                                        "group {\n  scene main marked: a\n  scene other: b\n}\n")
    write("game_project", "names.qvp", "script 山田\nscript Yamada\nscript yamada\nvar 300 名前\n"
                                       "group { scene 山田: 入口 }\n")
    write("game_project", "unterminated.qvp", "script \"main\nvar 5\ngroup { scene")

    # Headless input scripts.
    write("input_script", "every_action.txt", "# a playthrough\n3 click 400 300\n3 click 10 20 right   # comment\r\n"
                                              "5 press 1 2 middle\n6 release 1 2 middle\n7 move -5 700\n8 key Enter\n"
                                              "8 keydown ctrl\n9 keyup CTRL\n10 key F12\n10 key Alt+Enter\n"
                                              "11 wheel -2\n12 text 山田 #1\n13 key num7\n")
    write("input_script", "tabs.txt", "1\tclick\t5\t6\n2\ttext\tab c\n")
    write("input_script", "errors.txt", "5 move 1 1\n4 move 1 1\n")
    write("input_script", "far_frames.txt", "1 move 0 0\n9223372036854775807 key a\n")
    write("input_script", "limits.txt", "1 move -32768 32767\n2 wheel 100\n3 wheel -100\n4 key F24\n")
    print("file seeds written to", CORPUS)


if __name__ == "__main__":
    main()
