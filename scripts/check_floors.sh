#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder on a higher floor. The floors, from the
# ground up (docs/architecture.md explains them):
#   platform, base, graphics, persist, sound, script, effects, ui, scenario, modes, minigame, shell
# A folder may include its own headers and those of any floor below it.
set -u
root=${1:-.}
floors=(platform base graphics persist sound script effects ui scenario modes minigame shell)

floor_of() {
  local i
  for i in "${!floors[@]}"; do
    if [ "${floors[$i]}" = "$1" ]; then
      echo "$i"
      return
    fi
  done
  echo -1
}

status=0
while IFS= read -r file; do
  rel=${file#"$root"/src/}
  folder=${rel%%/*}
  own=$(floor_of "$folder")
  if [ "$own" -lt 0 ]; then
    echo "$file: folder src/$folder/ has no floor (add it to scripts/check_floors.sh and docs/architecture.md)"
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    used=$(floor_of "$target")
    if [ "$used" -gt "$own" ]; then
      echo "$file:$line: src/$folder/ includes src/$target/, a higher floor"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$file" |
           sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1:\2/')
done < <(find "$root/src" -name '*.h' -o -name '*.cpp' | sort)

if [ "$status" -eq 0 ]; then echo "every folder includes only its own floor and those below"; fi
exit "$status"
