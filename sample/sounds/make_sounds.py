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


def theme(path, rate=22050, beat=0.2):
    """A four-chord loop (C, A minor, F, G), four plucked arpeggio notes a chord over a soft bass.
    The last note has died away by the end, so the loop joins without a click."""
    chords = [(261.63, 329.63, 392.00, 523.25), (220.00, 261.63, 329.63, 440.00),
              (174.61, 220.00, 261.63, 349.23), (196.00, 246.94, 293.66, 392.00)]
    n = int(rate * beat * 16)
    out = [0.0] * n
    for c, notes in enumerate(chords):
        start = c * 4 * beat
        for k, hz in enumerate(notes):
            first = int(rate * (start + k * beat))
            for i in range(int(rate * beat * 1.5)):
                if first + i >= n:
                    break
                t = i / rate
                envelope = min(1.0, t / 0.004) * math.exp(-t * 9.0)
                out[first + i] += 0.30 * envelope * math.sin(2 * math.pi * hz * t)
        bass = notes[0] / 2
        first = int(rate * start)
        length = int(rate * beat * 4)
        for i in range(length):
            t = i / rate
            envelope = min(1.0, t / 0.01, (length - i) / (rate * 0.02))
            out[first + i] += 0.22 * envelope * math.sin(2 * math.pi * bass * t)
    frames = [struct.pack('<h', int(max(-1.0, min(1.0, v)) * 30000)) for v in out]
    with wave.open(path, 'wb') as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(rate)
        wav.writeframes(b''.join(frames))


if __name__ == '__main__':
    chime('chime.wav')
    theme('theme.wav')
