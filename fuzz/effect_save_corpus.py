#!/usr/bin/env python3
"""Writes the seed corpus of the effect save fuzz target into fuzz/corpus/effect_save/.

Run from anywhere: python3 fuzz/effect_save_corpus.py [BUILD_DIR] (default: build-dev beside this
folder). Each seed is an "EFFECT" section (16 layer records of 256 little-endian int32 words) followed
by an "EFFECTFILENAME" section (16 cells of 256 bytes): an empty scene, a scene running a few
effects, records holding extreme values, name cells without terminators, and one record of every
effect of the catalogue, started with its defaults and snapshotted by the engine itself (the
BUILD_DIR/fuzz/effect_save_records program writes them; build it first), 16 effects a seed.
"""
import os
import struct
import subprocess
import sys

INT_MIN, INT_MAX = -2**31, 2**31 - 1
ACTIVE, PICTURE, EFFECT, SOURCE, DEST, SECOND, START, SECOND_END, END, COUNTER, TOTAL, P1, OPAQUE = (
    0, 1, 2, 3, 7, 11, 15, 19, 23, 27, 28, 29, 253)


def layer(words):
    record = [0] * 256
    for index, value in words.items():
        if isinstance(value, (list, tuple)):
            record[index:index + len(value)] = value
        else:
            record[index] = value
    return struct.pack("<256i", *record)


def reset(i):
    return {PICTURE: -1, SOURCE: [0, 0, 40, 30], DEST: [0, 0, 40, 30], SECOND: [0, 0, 40, 30],
            START: [0, 0, 40, 30], SECOND_END: [0, 0, 40, 30], END: [0, 0, 40, 30],
            OPAQUE: 1 if i in (0, 1, 2, 3, 14) else 0}


def names(cells):
    out = b""
    for cell in list(cells) + [b""] * (16 - len(cells)):
        out += cell[:256].ljust(256, b"\0")
    return out


def scene():
    effects = [(0, []), (2, [5, 9, 8, 7]), (8, [20, 50]), (10, [20]), (11, [20, 255]), (20, [20, 64]),
               (52, [6]), (54, [20, 1, 2, 3]), (66, [20]), (99, [10, 100, -40, 0, 0, 0, 0, 1]), (1, [])]
    records = []
    for i in range(16):
        words = reset(i)
        if i < len(effects):
            effect, params = effects[i]
            words.update({ACTIVE: 1, PICTURE: i, EFFECT: effect, COUNTER: 2, TOTAL: params[0] if params else 0,
                          END: [i * 3, i * 2, 8, 8], P1: params})
        records.append(layer(words))
    return b"".join(records)


def extremes():
    records = []
    ids = [300, -5, 3, INT_MAX, 8, 99, 52, 10, 11, 2, 20, 54, 66, 0, -1, 59]
    for i in range(16):
        words = reset(i)
        words.update({ACTIVE: 1, PICTURE: i, EFFECT: ids[i], COUNTER: INT_MIN if i % 2 else INT_MAX - 1,
                      TOTAL: INT_MAX if i % 2 else -7, SOURCE: [INT_MIN, INT_MAX - 2, INT_MAX, INT_MAX],
                      DEST: [INT_MAX, INT_MIN, INT_MAX, INT_MAX], START: [INT_MIN, INT_MIN, 8, 8],
                      END: [INT_MAX, INT_MAX, 8, 8], P1: [1, 1000 if i % 2 else -1000, INT_MIN, INT_MAX]})
        records.append(layer(words))
    return b"".join(records)


RECORD_BYTES = 1024


def started_records(build_dir):
    """(effect id, record) for every effect of the catalogue; record k belongs to layer k mod 16."""
    program = os.path.join(build_dir, "fuzz", "effect_save_records")
    if not os.path.exists(program):
        sys.exit("%s is missing: build the target effect_save_records first" % program)
    out = subprocess.run([program], check=True, stdout=subprocess.PIPE).stdout
    step = 4 + RECORD_BYTES
    if len(out) % step != 0:
        sys.exit("effect_save_records wrote %d bytes, not whole records" % len(out))
    return [(struct.unpack_from("<i", out, at)[0], out[at + 4:at + step]) for at in range(0, len(out), step)]


def catalogue_seeds(records):
    """Seeds of 16 layers each: layer i holds the record started on layer i, the others are reset."""
    seeds = {}
    for first in range(0, len(records), 16):
        group = records[first:first + 16]
        section = b"".join(group[i][1] if i < len(group) else layer(reset(i)) for i in range(16))
        ids = "_".join(str(effect) for effect, _ in group[:1] + group[-1:])
        seeds["catalogue_%s.bin" % ids] = section + names([])
    return seeds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build-dev")
    folder = os.path.join(here, "corpus", "effect_save")
    os.makedirs(folder, exist_ok=True)
    empty = b"".join(layer(reset(i)) for i in range(16))
    seeds = {
        "empty_scene.bin": empty + names([]),
        "effects_scene.bin": scene() + names([b"bg\\bg01", b"", b"ta\\ta_hero"]),
        "extreme_records.bin": extremes() + names([b"x" * 256] * 16),
        "short.bin": scene()[:5000],
        "names_only_damaged.bin": empty + bytes(range(256)) * 16,
    }
    seeds.update(catalogue_seeds(started_records(build_dir)))
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
