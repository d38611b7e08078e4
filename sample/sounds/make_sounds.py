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


def write_mono(path, rate, values):
    frames = [struct.pack('<h', int(max(-1.0, min(1.0, v)) * 30000)) for v in values]
    with wave.open(path, 'wb') as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(rate)
        wav.writeframes(b''.join(frames))


def pluck(out, rate, first, hz, seconds, level, decay):
    for i in range(int(rate * seconds)):
        if first + i >= len(out):
            break
        t = i / rate
        envelope = min(1.0, t / 0.004) * math.exp(-t * decay)
        out[first + i] += level * envelope * (math.sin(2 * math.pi * hz * t) + 0.2 * math.sin(4 * math.pi * hz * t))


def intro(path, rate=22050):
    """The story's opening phrase: a rising D minor arpeggio that rings out (about 1.8 s)."""
    notes = (146.83, 220.00, 293.66, 349.23, 440.00, 587.33)
    out = [0.0] * int(rate * 1.8)
    for k, hz in enumerate(notes):
        pluck(out, rate, int(rate * 0.12 * k), hz, 1.8, 0.16, 3.0)
    write_mono(path, rate, out)


def night(path, rate=22050, beat=0.3):
    """The story's loop: a slow D minor / B flat / F / A progression, two soft notes a chord over a
    held bass, lower and calmer than the theme so the change of piece is heard."""
    chords = [(293.66, 349.23, 146.83), (293.66, 349.23, 116.54),
              (261.63, 349.23, 174.61), (277.18, 329.63, 110.00)]
    n = int(rate * beat * 16)
    out = [0.0] * n
    for c, (a, b, bass) in enumerate(chords):
        start = int(rate * c * 4 * beat)
        pluck(out, rate, start, a, beat * 3, 0.22, 4.0)
        pluck(out, rate, start + int(rate * beat * 2), b, beat * 1.9, 0.18, 4.0)
        length = int(rate * beat * 4)
        for i in range(length):
            t = i / rate
            envelope = min(1.0, t / 0.02, (length - i) / (rate * 0.03))
            out[start + i] += 0.20 * envelope * math.sin(2 * math.pi * bass * t)
    write_mono(path, rate, out)


def blip(path, notes, rate=22050, step=0.06, decay=18.0):
    """Short system sounds: a few quick sine notes with a sharp decay."""
    out = [0.0] * int(rate * (step * len(notes) + 0.25))
    for k, hz in enumerate(notes):
        first = int(rate * step * k)
        for i in range(int(rate * 0.25)):
            t = i / rate
            out[first + i] += 0.45 * min(1.0, t / 0.003) * math.exp(-t * decay) * math.sin(2 * math.pi * hz * t)
    write_mono(path, rate, out)


if __name__ == '__main__':
    chime('chime.wav')
    theme('theme.wav')
    intro('intro.wav')
    night('night.wav')
    blip('select.wav', (1046.5, 1568.0))       # a choice is taken
    blip('ping.wav', (1318.5,), decay=10.0)    # a notice slides in
