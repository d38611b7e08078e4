#!/usr/bin/env bash
# Fails when code outside src/platform/ includes a header that only the platform layer may use.
set -u
root=${1:-.}
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|ft2build|freetype/|fontconfig/|libav|libsw|iconv\.h|unistd\.h|fcntl\.h|dirent\.h|pthread\.h|signal\.h|poll\.h|dlfcn\.h|sys/|uuid/|X11/)'
hits=$(grep -rnE "$pattern" "$root/src" "$root/tools" --include='*.cpp' --include='*.h' 2>/dev/null | grep -v "^$root/src/platform/")
if [ -n "$hits" ]; then
  echo "platform headers used outside src/platform/:"
  echo "$hits"
  exit 1
fi
echo "platform boundary holds"
