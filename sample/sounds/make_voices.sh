#!/bin/sh
# Speaks the sample game's voiced lines with espeak-ng (Debian package espeak-ng; run by hand, the WAV
# files are kept in voices/). The first two letters of a voice name are the speaker's character code:
# "nt" is Natsume (spt\charaname.xtx). The synthesiser reads kana, so each line is given in kana.
set -e
cd "$(dirname "$0")/voices"
say() { espeak-ng -v ja -s 160 -p 70 -w "$1.wav" "$2"; }
say nt0001 "おはようございます、かすがハルカさん。きょうは、とてもいいてんきですね。"
say nt0002 "うらやまの、さくらが、まんかいなんです。たいぼくのしたで、おべんとうにしませんか？"
say nt0003 "もちろんです！ちこくしたら、かすがさんの、おごりですからね。"
