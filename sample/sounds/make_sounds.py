#!/usr/bin/env python3
"""Synthesises the sample game's sound sources (run by hand; the WAV files are kept beside it)."""
import math
import struct
import wave


def chime(path, rate=22050, seconds=0.45):
    """Two bell-like partials with a soft attack and an exponential decay."""
    frames = []
    n = int(rate * seconds)
    for i in range(n):
        t = i / rate
        envelope = min(1.0, t / 0.005) * math.exp(-t * 7.0)
        value = 0.55 * math.sin(2 * math.pi * 880 * t) + 0.25 * math.sin(2 * math.pi * 1320 * t)
        frames.append(struct.pack('<h', int(max(-1.0, min(1.0, value * envelope)) * 30000)))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b''.join(frames))


if __name__ == '__main__':
    chime('chime.wav')
