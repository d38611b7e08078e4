#!/usr/bin/env python3
"""Writes the seed corpora of the sound loaders' fuzz targets:

    fuzz/corpus/music_file/    music files (.wgq): made by `qvxpack wgq`, a stream of another format
                               taken from `qvxpack vaw --ogg`, cut and chained variants
    fuzz/corpus/music_list/    music lists (.mml) naming "a" (the one music file the target holds)
    fuzz/corpus/voice/         voice tables and packs from `qvxpack voicepack`, whole and damaged,
                               in the target's layout (entry count, table, pack)
    fuzz/corpus/sound_input/   WAV files of every kind qvxpack reads, and Ogg Vorbis streams

    python3 fuzz/sound_corpus.py BUILD_DIR      (BUILD_DIR holds qvxpack)
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def tone(frames, channels, bits, rate, hz=440.0):
    data = bytearray()
    for i in range(frames):
        v = math.sin(2 * math.pi * hz * i / rate)
        for c in range(channels):
            w = v if c == 0 else -v
            data += struct.pack("B", int(128 + 100 * w)) if bits == 8 else struct.pack("<h", int(12000 * w))
    return bytes(data)


def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def fmt_body(channels, rate, bits, size=16, tag=1):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, align * rate, align, bits)
    return (body + b"\0" * 64)[:size]


def wav(channels, rate, bits, payload, fmt_size=16, extra_chunks=b"", data_first=False, tag=1):
    fmt = chunk(b"fmt ", fmt_body(channels, rate, bits, fmt_size, tag))
    data = chunk(b"data", payload)
    body = b"WAVE" + extra_chunks + (data + fmt if data_first else fmt + data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(folder, name, data):
    path = os.path.join(CORPUS, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as out:
        out.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(qvxpack, *args):
    subprocess.run([qvxpack] + list(args), check=True, stdout=subprocess.DEVNULL)


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def with_first_page_rate(stream, rate):
    """The stream with the identification header's sample rate replaced and the page's checksum
    made right again."""
    page = bytearray(stream)
    header = 27 + page[26]
    length = header + sum(page[27:header])
    struct.pack_into("<I", page, header + 7 + 4 + 1, rate)
    struct.pack_into("<I", page, 22, 0)
    struct.pack_into("<I", page, 22, ogg_crc(page[:length]))
    return bytes(page)


def ogg_of_container(container):
    """The Ogg Vorbis stream inside a wave container."""
    return container[container.index(b"OggS"):]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    qvxpack = os.path.join(sys.argv[1], "qvxpack")
    with tempfile.TemporaryDirectory() as tmp:
        def path(name):
            return os.path.join(tmp, name)

        # Music files.
        with open(path("tone.wav"), "wb") as f:
            f.write(wav(2, 44100, 16, tone(44100 * 3 // 10, 2, 16, 44100)))
        run(qvxpack, "wgq", "--quality", "0", path("tone.wav"), path("tone.wgq"))
        with open(path("mono.wav"), "wb") as f:
            f.write(wav(1, 22050, 16, tone(22050 // 5, 1, 16, 22050, 300.0)))
        run(qvxpack, "vaw", "--ogg=0", path("mono.wav"), path("mono.vaw"))
        music = read(path("tone.wgq"))
        mono_stream = ogg_of_container(read(path("mono.vaw")))
        write("music_file", "tone.wgq", music)
        write("music_file", "mono_22k.wgq", bytes(64) + mono_stream)
        write("music_file", "cut_short.wgq", music[: len(music) // 2])
        write("music_file", "header_only.wgq", bytes(64))
        write("music_file", "two_streams.wgq", music + mono_stream)
        write("music_file", "no_header.wgq", music[64:])

        # Music lists: "a" is the target's music file; other names are missing.
        lists = {
            "one": b"a",
            "intro_then_loop": b"intro [0:a]",
            "groups": b"[2:a b] c, a",
            "nested": b"[3:a [2:a missing]] a",
            "commas_and_spaces": b" a,,a , a ",
            "endless_missing": b"[0:missing]",
            "empty_group": b"[0:] [5:[0:]] a",
            "deep": b"[0:" * 20 + b"a" + b"]" * 20,
            "carriage_return": b"a a\r\nb",
            "huge_count": b"[99999999999999999999:a]",
            "unbalanced": b"]] a [ [2:a",
            "long_name": b"a " + b"n" * 300,
        }
        for name, text in lists.items():
            write("music_list", name + ".mml", text)

        # Voices: packs of the code "fz".
        pcm_dir = path("pcm")
        os.makedirs(pcm_dir)
        with open(os.path.join(pcm_dir, "fz001.wav"), "wb") as f:
            f.write(wav(1, 11025, 16, tone(600, 1, 16, 11025)))
        with open(os.path.join(pcm_dir, "fz002.wav"), "wb") as f:
            f.write(wav(2, 8000, 8, tone(300, 2, 8, 8000)))
        with open(os.path.join(pcm_dir, "FZ_long8.wav"), "wb") as f:
            f.write(wav(1, 8000, 8, tone(100, 1, 8, 8000)))
        os.makedirs(path("pcm_out"))
        run(qvxpack, "voicepack", pcm_dir, path("pcm_out/fz"))
        ogg_dir = path("ogg")
        os.makedirs(ogg_dir)
        with open(os.path.join(ogg_dir, "fz100.wav"), "wb") as f:
            f.write(wav(1, 11025, 16, tone(1200, 1, 16, 11025)))
        os.makedirs(path("ogg_out"))
        run(qvxpack, "voicepack", "--ogg=0", ogg_dir, path("ogg_out/fz"))

        def voice_input(table, pack):
            count = len(table) // 12
            return bytes([min(count, 255)]) + table + pack

        pcm_table, pcm_pack = read(path("pcm_out/fz.vtb")), read(path("pcm_out/fz.vpk"))
        ogg_table, ogg_pack = read(path("ogg_out/fz.vtb")), read(path("ogg_out/fz.vpk"))
        write("voice", "pcm_pack", voice_input(pcm_table, pcm_pack))
        write("voice", "ogg_pack", voice_input(ogg_table, ogg_pack))
        write("voice", "pack_cut_short", voice_input(pcm_table, pcm_pack[: len(pcm_pack) // 3]))
        descending = bytearray(pcm_table)
        struct.pack_into("<I", descending, 12 + 8, 1)
        write("voice", "offsets_descending", voice_input(bytes(descending), pcm_pack))
        past_end = bytearray(pcm_table)
        struct.pack_into("<I", past_end, 12 + 8, 0x7FFFFFF0)
        write("voice", "offset_past_end", voice_input(bytes(past_end), pcm_pack))
        huge = bytearray(pcm_table)
        struct.pack_into("<I", huge, len(huge) - 4, 0x0FFFFFFF)
        write("voice", "last_length_huge", voice_input(bytes(huge), pcm_pack))
        write("voice", "no_end_mark", voice_input(pcm_table[:-12], pcm_pack))
        write("voice", "empty_table", voice_input(b"", pcm_pack))

        # Sound files given to qvxpack.
        inputs = {
            "mono8.wav": wav(1, 8000, 8, tone(400, 1, 8, 8000)),
            "stereo16.wav": wav(2, 44100, 16, tone(500, 2, 16, 44100)),
            "mono16_22k.wav": wav(1, 22050, 16, tone(300, 1, 16, 22050)),
            "fmt18.wav": wav(1, 11025, 16, tone(100, 1, 16, 11025), fmt_size=18),
            "fmt40.wav": wav(2, 11025, 16, tone(100, 2, 16, 11025), fmt_size=40),
            "odd_chunk_first.wav": wav(1, 8000, 8, tone(101, 1, 8, 8000), extra_chunks=chunk(b"LIST", b"INFOabc")),
            "data_before_fmt.wav": wav(1, 8000, 16, tone(64, 1, 16, 8000), data_first=True),
            "not_pcm.wav": wav(1, 8000, 16, tone(64, 1, 16, 8000), tag=3),
            "three_channels.wav": wav(3, 8000, 16, tone(30, 3, 16, 8000)),
            "rate_100.wav": wav(1, 100, 16, tone(50, 1, 16, 100, 5.0)),
            "music_stream.ogg": music[64:],
            "mono_stream.ogg": mono_stream,
            "rate_past_int.ogg": with_first_page_rate(mono_stream, 0x80000001),
        }
        cut = inputs["stereo16.wav"]
        inputs["data_cut_short.wav"] = cut[: len(cut) - 333]
        for name, data in inputs.items():
            write("sound_input", name, data)
    print("sound seeds written to", CORPUS)


if __name__ == "__main__":
    main()
