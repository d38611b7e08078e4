#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder on a higher floor. The floors, from the
# ground up (docs/architecture.md explains them):
#   platform, base, graphics, persist, sound, script, effects, ui, scenario, modes, minigame, shell
# A folder may include its own headers and those of any floor below it.
set -u
root=${1:-.}
floors="platform base graphics persist sound script effects ui scenario modes minigame shell"

find "$root/src" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' /dev/null |
  awk -v root="$root/src/" -v floors="$floors" -v files="$(find "$root/src" \( -name '*.h' -o -name '*.cpp' \) | sort)" '
    BEGIN {
      n = split(floors, names, " ")
      for (i = 1; i <= n; i++) floor[names[i]] = i
      # Every file must sit in a folder that has a floor, whether or not it includes anything.
      m = split(files, list, "\n")
      for (i = 1; i <= m; i++) {
        rel = substr(list[i], length(root) + 1)
        folder = rel; sub(/\/.*/, "", folder)
        if (!(folder in floor) && !(folder in reported)) {
          print list[i] ": folder src/" folder "/ has no floor (add it to scripts/check_floors.sh and docs/architecture.md)"
          reported[folder] = 1
          bad = 1
        }
      }
    }
    {
      split($0, parts, ":")
      file = parts[1]; line = parts[2]
      rel = substr(file, length(root) + 1)
      folder = rel; sub(/\/.*/, "", folder)
      target = $0; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
      if ((folder in floor) && (target in floor) && floor[target] > floor[folder]) {
        print file ":" line ": src/" folder "/ includes src/" target "/, a higher floor"
        bad = 1
      }
    }
    END {
      if (bad) exit 1
      print "every folder includes only its own floor and those below"
    }'
