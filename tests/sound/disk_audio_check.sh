#!/usr/bin/env bash
# Plays the sample game in a real window (Xvfb) with SDL's disk audio driver and checks the audio it
# wrote: the music plays on (the theme, then the story's playlist), and the chime the control script
# plays at its start is heard over the music and the first voiced line.
# Usage: disk_audio_check.sh QVX SAMPLE_GAME_DIR. Exits 77 (skipped) without xvfb-run.
set -u
qvx=$1
game=$2
command -v xvfb-run >/dev/null 2>&1 || exit 77
command -v python3 >/dev/null 2>&1 || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
# The window's own libraries (X11, GL) keep memory to the end; leaks are not what this checks.
export ASAN_OPTIONS=detect_leaks=0
if ! xvfb-run -a -s "-screen 0 1024x768x24" "$qvx" --frames 160 "$game" >"$work/log" 2>&1; then
  echo "qvx failed:"; cat "$work/log"; exit 1
fi
grep -q "sound output: disk" "$work/log" || { echo "the disk audio driver was not used:"; cat "$work/log"; exit 1; }
python3 - "$work/audio.raw" <<'PY'
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
left = samples[0::2]
rate = 44100
total = len(left) / rate
# The device runs from the sound set-up on; the game's first frame comes after the fonts and the
# scripts are ready, so the audio starts with silence. Time is counted from the first sound.
onset = next((i for i, s in enumerate(left) if abs(s) > 200), None)
if onset is None:
    sys.exit("nothing was heard in %.2f s of audio" % total)
def part(start_s, end_s):
    return left[onset + int(start_s * rate):onset + int(end_s * rate)]
def peak(start_s, end_s):
    return max((abs(s) for s in part(start_s, end_s)), default=0)
def tone(hz, start_s, end_s):
    # Goertzel: the level of one frequency in a stretch, per sample.
    x = part(start_s, end_s)
    if not x:
        return 0.0
    k = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + k * s1 - s2, s1
    return math.sqrt(max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / len(x)
after = total - onset / rate
chime, later_chime = tone(880, 0, 0.3), tone(880, 2.0, 2.3)
music = peak(2.0, after)
print("seconds of audio: %.2f (sound from %.2f s); chime partial %.1f at the start, %.1f later; "
      "peak after 2 s %d" % (total, onset / rate, chime, later_chime, music))
if after < 2.5:
    sys.exit("too little audio was written")
if music < 1000:
    sys.exit("the music is not heard after two seconds")
# The chime's 880 Hz partial (no note of the music) rings at the start only.
if chime < 20 or chime < 4 * later_chime:
    sys.exit("the chime is not heard over the music at the start")
PY
