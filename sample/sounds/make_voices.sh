#!/bin/sh
# Speaks the sample game's voiced lines with espeak-ng (Debian package espeak-ng; run by hand, the WAV
# files are kept in voices/). The first two letters of a voice name are the speaker's character code:
# "ta" is the hero (spt\charaname.xtx).
set -e
cd "$(dirname "$0")/voices"
say() { espeak-ng -v ja -s 150 -p 55 -w "$1.wav" "$2"; }
say ta0001 "ようこそ。ここは、キューブイエックスのサンプルゲームです。"
say ta0002 "さあ、どちらへ行きましょうか。"
say ta0003 "ひだりですね。いきましょう。"
say ta0004 "みぎですね。いきましょう。"
