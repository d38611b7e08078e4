#!/usr/bin/env bash
# Plays the sample game in a real window (Xvfb) with SDL's disk audio driver and checks the audio it
# wrote: the theme music the control script starts plays on, and the chime it plays at its start is
# heard on top of the music in the first half second.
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
if ! xvfb-run -a -s "-screen 0 1024x768x24" "$qvx" --frames 80 "$game" >"$work/log" 2>&1; then
  echo "qvx failed:"; cat "$work/log"; exit 1
fi
grep -q "sound output: disk" "$work/log" || { echo "the disk audio driver was not used:"; cat "$work/log"; exit 1; }
python3 - "$work/audio.raw" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
rate = 44100 * 2  # interleaved stereo
def peak(start_s, end_s):
    part = samples[int(start_s * rate):int(end_s * rate)]
    return max((abs(s) for s in part), default=0)
total = len(samples) / rate
start, later = peak(0, 0.5), peak(2, total)
print("seconds of audio: %.2f, peak first half second %d, peak after 2 s %d" % (total, start, later))
if total < 2.5:
    sys.exit("too little audio was written")
if later < 1000:
    sys.exit("the music is not heard after two seconds")
if start < 1.4 * later:
    sys.exit("the chime is not heard over the music at the start")
PY
