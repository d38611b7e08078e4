#!/usr/bin/env python3
"""Writes the seed corpus of the system file fuzz target into fuzz/corpus/system_file/.

Run from anywhere: python3 fuzz/system_file_corpus.py. The files are small variations of a default
system file: whole, cut short, fewer blocks, odd block sizes, other block names, ids and counts (read
with a warning) and a few damaged ones.
"""
import os
import struct

BLOCKS = [  # (size, id, name) in file order
    (64, 0, "FILE INFO"), (2048, 1, "SYSTEM DATA"), (32800, 5, "MES FLAG"), (544, 6, "SYSTEMVAR"),
    (1312, 7, "CGFLAG"), (2080, 8, "SCENEFLAG"), (16416, 9, "FILMFLAG"), (1056, 10, "VOICEFLAG"),
    (1056, 11, "MOVIEFLAG"), (1056, 12, "MUSICFLAG"),
]


def block(size, block_id, name, data=b""):
    header = struct.pack("<II8x", size, block_id) + name.ljust(15).encode("ascii") + b"\0"
    body = data[: size - 32].ljust(size - 32, b"\0")
    return header + body


def default_blocks(count=10):
    settings = bytearray(2048 - 32)

    def put(file_offset, value):
        struct.pack_into("<i", settings, file_offset - 96, value)

    for offset, value in [(96, 2024), (100, 5), (104, 17), (136, 800), (140, 600), (144, 16), (160, 30), (164, 70), (168, 60), (172, 80),
                          (176, 60), (180, 80), (184, 70), (188, 80), (192, 1), (196, 1), (200, 2),
                          (240, 90), (244, 90), (248, 90), (252, 90), (256, 1), (260, 1), (264, 1),
                          (268, 1), (276, 90), (280, 1), (2000, 2), (2008, 2)]:
        put(offset, value)
    font = "ＭＳ ゴシック".encode("cp932")
    settings[320 - 96 : 320 - 96 + len(font)] = font
    name = "テスト".encode("cp932")
    settings[288 - 96 : 288 - 96 + len(name)] = name
    datas = {
        "FILE INFO": struct.pack("<I", count),
        "SYSTEM DATA": bytes(settings),
        "MES FLAG": b"\x0f" * 8,
        "SYSTEMVAR": struct.pack("<3i", 1, -2, 300),
        "CGFLAG": b"\x01\x80",
        "VOICEFLAG": struct.pack("<2I", 1, 1),
        "MUSICFLAG": struct.pack("<2i", 9999, 3),
    }
    return [block(size, block_id, name, datas.get(name, b"")) for size, block_id, name in BLOCKS]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "system_file")
    os.makedirs(out, exist_ok=True)
    full = b"".join(default_blocks())
    seeds = {
        "default.sav": full,
        "truncated.sav": full[:3000],
        "tiny.sav": full[:40],
        "four_blocks.sav": b"".join(default_blocks(4)[:4]),
        "four_blocks_full_length.sav": b"".join(default_blocks(4)),
        "one_block.sav": default_blocks(1)[0],
    }
    blocks = default_blocks()
    longer = bytearray(blocks[3] + b"\xee" * 64)
    struct.pack_into("<I", longer, 0, len(longer))
    seeds["long_block.sav"] = b"".join(blocks[:3]) + bytes(longer) + b"".join(blocks[4:])
    shorter = bytearray(blocks[1][:128])
    struct.pack_into("<I", shorter, 0, 128)
    seeds["short_block.sav"] = blocks[0] + bytes(shorter) + b"".join(blocks[2:])

    def damaged(offset, fmt, value):
        data = bytearray(full)
        struct.pack_into(fmt, data, offset, value)
        return bytes(data)

    seeds["bad_block_id.sav"] = damaged(2112 + 4, "<I", 4)
    seeds["block_count_eleven.sav"] = damaged(32, "<I", 11)
    seeds["size_past_end.sav"] = damaged(57376, "<I", 5000)
    seeds["size_below_header.sav"] = damaged(34912, "<I", 8)
    seeds["bad_block_name.sav"] = damaged(35456 + 16, "<B", ord("X"))
    seeds["block_count_zero.sav"] = damaged(32, "<I", 0)
    seeds["zero_padded_names.sav"] = b"".join(b[:16] + b[16:32].rstrip(b" \0").ljust(16, b"\0") + b[32:] for b in blocks)
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
