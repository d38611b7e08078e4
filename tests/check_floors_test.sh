#!/usr/bin/env bash
# The floor check itself: a tree that keeps to the floors passes; a planted include of a higher floor
# fails, naming the file and the line; a folder the check does not know fails too.
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/src/base" "$work/src/shell" "$work/src/graphics"
printf '#pragma once\n#include <string>\n#include "platform/log.h"\n' > "$work/src/base/name_list.h"
printf '#include "base/name_list.h"\n#include "graphics/picture.h"\n' > "$work/src/shell/game.cpp"
printf '#include "graphics/picture.h"\n' > "$work/src/graphics/picture.cpp"
out=$("$check" "$work") || fail "a tree that keeps to the floors was refused: $out"

printf '#include "graphics/picture.h"\n\n#include "shell/game.h"\n' > "$work/src/graphics/screen.cpp"
out=$("$check" "$work") && fail "an include of shell/ from graphics/ passed"
echo "$out" | grep -q "src/graphics/screen.cpp:3: src/graphics/ includes src/shell/" ||
  fail "the planted include was not named with its file and line: $out"
echo "$out" | grep -q "picture.cpp" && fail "a file that keeps to the floors was named: $out"
rm "$work/src/graphics/screen.cpp"

mkdir -p "$work/src/gadgets"
printf '#include "base/name_list.h"\n' > "$work/src/gadgets/gadget.cpp"
out=$("$check" "$work") && fail "a folder without a floor passed"
echo "$out" | grep -q "src/gadgets/ has no floor" || fail "the unknown folder was not named: $out"
echo "floor check passes and fails as it should"
