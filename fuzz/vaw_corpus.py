#!/usr/bin/env python3
"""Writes the seed corpus of the wave container fuzz target into fuzz/corpus/vaw/.

Run from anywhere: python3 fuzz/vaw_corpus.py [QVXPACK]. PCM containers are built here: 8 and 16
bits, mono and stereo, format chunks of 16, 18 and 40 bytes, data cut short, the unsupported kind.
The Ogg Vorbis seeds come from `qvxpack vaw --ogg` on short tones written here (QVXPACK defaults to
build-sound/qvxpack, then build/qvxpack).
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "vaw")


def tone(frames, channels, bits, rate, hz=440.0):
    data = bytearray()
    for i in range(frames):
        v = math.sin(2 * math.pi * hz * i / rate)
        for _ in range(channels):
            data += struct.pack("B", int(128 + 100 * v)) if bits == 8 else struct.pack("<h", int(12000 * v))
    return bytes(data)


def container(kind, channels, rate, bits, payload, data_size=None, fmt_size=18, tag=1):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, rate, align * rate, align, bits)
    fmt = (fmt + b"\0\0").ljust(fmt_size, b"\0")[:fmt_size] if fmt_size >= 16 else fmt[:fmt_size]
    size = len(payload) if data_size is None else data_size
    header = bytearray(64)
    header[57] = ord(kind)
    riff = b"RIFF" + struct.pack("<I", 20 + len(fmt) + size) + b"WAVEfmt " + struct.pack("<I", len(fmt)) + fmt
    return bytes(header) + riff + b"data" + struct.pack("<I", size) + payload


def wav(channels, rate, bits, payload):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, align * rate, align, bits)
    body = b"WAVEfmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(payload)) + payload
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "pcm_mono8": container("0", 1, 8000, 8, tone(200, 1, 8, 8000)),
        "pcm_stereo16": container("0", 2, 22050, 16, tone(150, 2, 16, 22050)),
        "pcm_fmt16": container("0", 1, 11025, 16, tone(100, 1, 16, 11025), fmt_size=16),
        "pcm_fmt40": container("0", 2, 44100, 16, tone(100, 2, 16, 44100), fmt_size=40),
        "pcm_cut_short": container("0", 1, 22050, 16, tone(100, 1, 16, 22050), data_size=100000),
        "pcm_odd_size": container("0", 1, 22050, 16, tone(50, 1, 16, 22050)[:-3]),
        "kind_unsupported": container("1", 1, 22050, 16, tone(50, 1, 16, 22050)),
        "not_pcm_tag": container("0", 1, 22050, 16, tone(50, 1, 16, 22050), tag=3),
        "ogg_no_stream": container("2", 1, 22050, 16, b"", data_size=4000),
    }
    qvxpack = sys.argv[1] if len(sys.argv) > 1 else None
    if qvxpack is None:
        root = os.path.dirname(HERE)
        for candidate in ("build-sound/qvxpack", "build/qvxpack"):
            if os.path.exists(os.path.join(root, candidate)):
                qvxpack = os.path.join(root, candidate)
                break
    if qvxpack:
        with tempfile.TemporaryDirectory() as tmp:
            for name, channels, rate in (("ogg_mono", 1, 8000), ("ogg_stereo", 2, 11025)):
                source = os.path.join(tmp, name + ".wav")
                target = os.path.join(tmp, name + ".vaw")
                with open(source, "wb") as f:
                    f.write(wav(channels, rate, 16, tone(rate // 10, channels, 16, rate)))
                subprocess.run([qvxpack, "vaw", "--ogg=0", source, target], check=True)
                with open(target, "rb") as f:
                    seeds[name] = f.read()
    else:
        print("qvxpack not found: Ogg seeds skipped", file=sys.stderr)
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print("wrote %d seeds to %s" % (len(seeds), OUT))


if __name__ == "__main__":
    main()
