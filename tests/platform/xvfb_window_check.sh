#!/usr/bin/env bash
# End-to-end check of the real game window under Xvfb with a small window manager (openbox):
#   - the window carries the game's title and an 800x600 client area;
#   - a second copy started while the first runs refuses to start (exit 3, "二重起動はできません");
#   - resized to 1600x1200 the window is painted over its whole area with every game pixel a
#     uniform 2x2 block, and a pointer position lands on the game pixel it covers at scale 2;
#   - Alt+Enter switches to desktop full screen (the whole 1920x1200 screen, the game letterboxed
#     to 1600x1200 in the middle between black bars) and back to the 800x600 window; a pointer
#     position in full screen lands on the right game pixel through the letterbox.
# The desktop is coloured magenta, so a part of the window the game does not paint shows.
# Usage: xvfb_window_check.sh QVX_EXECUTABLE SAMPLE_GAME_DIR
# QVX_XVFB_SHOTS=FOLDER keeps the screenshots there.
# Exits 77 (skipped) when Xvfb or one of the X tools is not installed.
set -u

exe=${1:?usage: xvfb_window_check.sh QVX_EXECUTABLE SAMPLE_GAME_DIR}
game=${2:?usage: xvfb_window_check.sh QVX_EXECUTABLE SAMPLE_GAME_DIR}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

if [ ! -x "$exe" ] || [ ! -d "$game" ]; then
  echo "FAIL: no game executable at $exe or no game folder at $game"
  exit 1
fi
for tool in xvfb-run xauth openbox xdotool xwininfo xprop xsetroot import compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

# ImageMagick's own convert, the one installed beside its compare.
convert=$(dirname "$(command -v compare)")/convert
if [ ! -x "$convert" ]; then
  echo "skipped: ImageMagick's convert is not installed"
  exit 77
fi

if [ -z "${QVX_XVFB_INSIDE:-}" ]; then
  export QVX_XVFB_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1920x1200x24" bash "$0" "$@"
fi

work=$(mktemp -d)
openbox_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Saves, the system file and the instance lock of this check stay in its own folder.
export XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Sanitizer builds: libdbus (loaded by SDL) and Mesa (the GL driver under Xvfb) leak at exit. Mesa is
# unloaded before the leak check, so its frames cannot be named in a suppression; leak reports are
# therefore judged below by whether they reach our own code.
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="exitcode=86"
export UBSAN_OPTIONS="exitcode=86:print_stacktrace=1"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# The exit code of a run, with a sanitizer exit (86) forgiven only for leaks outside our code.
judge_run() {
  local name=$1 code=$2 log=$3
  if [ "$code" -ne 86 ]; then
    echo "$code"
    return
  fi
  if grep -qE "ERROR: AddressSanitizer|runtime error:" "$log"; then
    echo "sanitizer error in $name:" >&2
    cat "$log" >&2
    echo 86
  elif grep -qE " in qvx::| in main |$source_dir/(src|tools)/" "$log"; then
    echo "leak in our code in $name:" >&2
    cat "$log" >&2
    echo 86
  else
    echo "note: $name: leaks in system libraries only (Mesa, libdbus), ignored" >&2
    echo 0
  fi
}

# Waits up to $1 seconds for the command to succeed.
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  "$@"
}

# Client geometry "X Y W H" of a window.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^  Width/{w=$NF} /^  Height/{h=$NF} END{print x, y, w, h}'
}
has_geometry() { [ "$(geometry "$1")" = "$2" ]; }
has_size() { geometry "$1" | awk -v w="$2" -v h="$3" '{exit !($3 == w && $4 == h)}'; }

# How many pixels of a screenshot region have the given colour, or any other colour ("+COLOUR").
count_pixels() {
  local shot=$1 region=$2 colour=$3
  if [ "${colour#+}" != "$colour" ]; then
    "$convert" "$shot" -crop "$region" +repage -fill white +opaque "${colour#+}" -fill black -opaque "${colour#+}" \
      -format "%[fx:round(mean*w*h)]" info:
  else
    "$convert" "$shot" -crop "$region" +repage -fill black +opaque "$colour" -fill white -opaque "$colour" \
      -format "%[fx:round(mean*w*h)]" info:
  fi
}
# The colour of one screenshot pixel as "r,g,b" (0..255).
pixel() {
  "$convert" "$1" -format "%[fx:round(255*u.p{$2,$3}.r)],%[fx:round(255*u.p{$2,$3}.g)],%[fx:round(255*u.p{$2,$3}.b)]" info:
}
# Takes two screenshots half a second apart into $work/shot.png; true when the region is the same in
# both and no pixel of it shows the desktop colour: the game has painted all of it and nothing is
# still changing (right after a resize the window system may fill new parts with its own colour
# until the game's next frame).
region_settled() {
  import -window root "$work/before.png" 2>/dev/null || return 1
  sleep 0.5
  import -window root "$work/shot.png" 2>/dev/null || return 1
  [ "$(count_pixels "$work/shot.png" "$1" "#ff00ff")" = 0 ] || return 1
  "$convert" "$work/before.png" -crop "$1" +repage "$work/before-region.png"
  "$convert" "$work/shot.png" -crop "$1" +repage "$work/shot-region.png"
  [ "$(compare -metric AE "$work/before-region.png" "$work/shot-region.png" null: 2>&1)" -le "$(small_change "$1")" ]
}
# The sample never stands quite still (the wait cursor animates, the game's pointer follows the
# mouse): a region counts as settled, and as showing the reference, when at most 2% of its pixels
# differ.
small_change() {
  local size=${1%%+*}
  echo $(( ${size%x*} * ${size#*x} / 50 ))
}
# The region, settled, shows the reference picture (the game at 800x600) at scale 2: every 2x2 block
# of it has the colour of the reference pixel it stands for. Rows missing at the bottom of the region
# (below the screen) are left out of the comparison.
shows_reference_x2() {
  local region=$1
  region_settled "$region" || return 1
  "$convert" "$work/shot.png" -crop "$region" +repage -sample 50% "$work/halved.png"
  local size
  size=$("$convert" "$work/halved.png" -format "%wx%h" info:)
  "$convert" "$work/reference.png" -crop "${size}+0+0" +repage "$work/reference-part.png"
  [ "$(compare -metric AE "$work/halved.png" "$work/reference-part.png" null: 2>&1)" -le "$(small_change "$size")" ] || return 1
  [ "$(unsharp_pixels "$work/shot.png" "$region")" = 0 ]
}
# Pixels of a region (starting on a game pixel's corner) that differ from their 2x2 block's sample:
# 0 when every game pixel is shown as a uniform 2x2 block, as sharp scaling by 2 does.
unsharp_pixels() {
  "$convert" "$1" -crop "$2" +repage "$work/region.png"
  "$convert" "$work/region.png" -sample 50% -sample 200% "$work/blocks.png"
  compare -metric AE "$work/region.png" "$work/blocks.png" null: 2>&1
}
colours_in() {
  "$convert" "$1" -crop "$2" +repage -unique-colors -format "%w" info:
}

# The game's window once it has its renderer: SDL makes the window anew when an OpenGL renderer
# is created for it, so the first window seen may go away.
find_window() {
  grep -q "presenting with" "$work/game-$1.log" 2>/dev/null || return 1
  game_window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -1)
  [ -n "$game_window" ] && xwininfo -id "$game_window" 2>/dev/null | grep -q "IsViewable"
}

start_game() {
  "$exe" --dump-state "$work/state-$1.json" "$game" >"$work/game-$1.log" 2>&1 &
  game_pid=$!
  if ! wait_for 90 find_window "$1"; then
    fail "$1: no window appeared within 90 s"
    cat "$work/game-$1.log"
    return 1
  fi
  # Activated so that keys go to it.
  xdotool windowactivate --sync "$game_window" >/dev/null 2>&1 || xdotool windowfocus --sync "$game_window"
  return 0
}

close_game() {
  local name=$1
  xdotool windowactivate --sync "$game_window" >/dev/null 2>&1
  xdotool key --clearmodifiers alt+F4
  local end=$((SECONDS + 60))
  while kill -0 "$game_pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.2; done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "$name: the game did not close on Alt+F4 (the window manager's close request)"
    kill "$game_pid"
  fi
  wait "$game_pid"
  local code=$?
  game_pid=
  code=$(judge_run "$name" "$code" "$work/game-$name.log")
  if [ "$code" = 0 ]; then pass "$name: closed normally (exit 0)"; else fail "$name: exit code $code"; cat "$work/game-$name.log"; fi
}

state_value() {
  sed -n "s/.*\"$2\": *\([^,]*\),*$/\1/p" "$work/state-$1.json"
}

expect_state() {
  local name=$1 key=$2 expected=$3
  local actual
  actual=$(state_value "$name" "$key")
  if [ "$actual" = "$expected" ]; then pass "$name: $key = $expected"; else fail "$name: $key is '$actual', expected $expected"; fi
}

# --- set-up --------------------------------------------------------------------------------------
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
if ! wait_for 20 wm_ready; then
  echo "FAIL: openbox did not start"
  exit 1
fi
# A desktop colour that the game never draws: any part of the window it fails to paint shows it.
xsetroot -solid "#ff00ff"
# The first start of a game tells that it has no system file yet (a message box with a window);
# a headless start makes the file first.
"$exe" --headless --frames 1 "$game" >"$work/prime.log" 2>&1
code=$(judge_run "headless start" $? "$work/prime.log")
[ "$code" = 0 ] || fail "headless start exit code $code"

# --- 1: the window, a second copy, resizing, the pointer ------------------------------------------
if start_game window; then
  title=$(xprop -id "$game_window" _NET_WM_NAME)
  case "$title" in
    *'= "qvxサンプルゲーム'*) pass "title: ${title#*= }" ;;
    *) fail "window title is $title" ;;
  esac
  if wait_for 10 has_size "$game_window" 800 600; then pass "client area 800x600"; else fail "client geometry $(geometry "$game_window")"; fi
  read -r cx cy cw ch <<<"$(geometry "$game_window")"
  # The sample opens with characters gliding in, its first page printing and a notice passing by;
  # the reference is taken once that is over (a sanitizer build on a busy machine is slow).
  sleep 6
  if wait_for 30 region_settled "800x600+${cx}+${cy}"; then
    "$convert" "$work/shot.png" -crop "800x600+${cx}+${cy}" +repage "$work/reference.png"
    pass "the game's picture at 800x600 has $(colours_in "$work/reference.png" 800x600+0+0) colour(s)"
  else
    fail "the 800x600 window never settled on a painted picture"
    "$convert" -size 800x600 xc:black "$work/reference.png"
  fi
  [ -n "${QVX_XVFB_SHOTS:-}" ] && cp "$work/shot.png" "$QVX_XVFB_SHOTS/window-800x600.png"

  "$exe" --headless --frames 1 "$game" >"$work/second.log" 2>&1
  code=$?
  if [ "$code" = 3 ]; then pass "second copy exits with 3"; else fail "second copy exit code $code"; fi
  if grep -q "二重起動はできません" "$work/second.log"; then pass "second copy says 二重起動はできません"; else fail "second copy printed: $(cat "$work/second.log")"; fi

  xdotool windowsize "$game_window" 1600 1200
  if wait_for 20 has_size "$game_window" 1600 1200; then pass "resized to 1600x1200"; else fail "after resizing: $(geometry "$game_window")"; fi
  read -r cx cy cw ch <<<"$(geometry "$game_window")"
  # The screen is 1200 rows high, so the bottom of the decorated window lies below it: look at the
  # visible part of the client area.
  visible_h=$((1200 - cy))
  visible_h=$(((1200 - cy) / 2 * 2))
  region="${cw}x${visible_h}+${cx}+${cy}"
  if wait_for 30 shows_reference_x2 "$region"; then
    pass "the visible client area ($region) shows the game's picture at scale 2, every pixel a sharp 2x2 block"
  else
    fail "the client area $region does not show the 800x600 picture at scale 2 ($(count_pixels "$work/shot.png" "$region" "#ff00ff") desktop pixels, $(unsharp_pixels "$work/shot.png" "$region") pixels off the 2x2 blocks)"
  fi
  if [ "$(pixel "$work/shot.png" $((cx + cw + 5)) 600)" = "255,0,255" ]; then
    pass "the screenshot shows the desktop beside the window"
  else
    fail "beside the window the screenshot shows $(pixel "$work/shot.png" $((cx + cw + 5)) 600), not the desktop colour"
  fi
  [ -n "${QVX_XVFB_SHOTS:-}" ] && cp "$work/shot.png" "$QVX_XVFB_SHOTS/window-1600x1200.png"

  # Window pixel (201, 301) at scale 2 covers game pixel (100, 150).
  xdotool mousemove --window "$game_window" 201 301 click 1
  sleep 1
  close_game window
  expect_state window fullScreen false
  expect_state window mouseX 100
  expect_state window mouseY 150
fi

# --- 2: Alt+Enter to desktop full screen and back --------------------------------------------------
if start_game fullscreen; then
  wait_for 10 has_size "$game_window" 800 600 || fail "fullscreen run: the window is not 800x600 at the start"
  window_geometry=$(geometry "$game_window")
  xdotool key --clearmodifiers alt+Return
  if wait_for 20 has_geometry "$game_window" "0 0 1920 1200"; then
    pass "Alt+Enter: the window covers the whole 1920x1200 screen"
  else
    fail "after Alt+Enter: $(geometry "$game_window")"
  fi
  # At 1920x1200 the game is shown at scale 2 in the middle, 1600x1200 from x = 160, with black
  # bars left and right.
  if wait_for 30 shows_reference_x2 "1600x1200+160+0"; then
    pass "full screen: 1600x1200 from x = 160 shows the game's picture at scale 2, every pixel a sharp 2x2 block"
  else
    fail "full screen: the middle 1600x1200 does not show the game at scale 2"
  fi
  bars=$(($(count_pixels "$work/shot.png" 160x1200+0+0 "+black") + $(count_pixels "$work/shot.png" 160x1200+1760+0 "+black")))
  if [ "$bars" = 0 ]; then pass "full screen: the letterbox bars are black"; else fail "full screen: $bars pixels of the letterbox bars are not black"; fi
  [ -n "${QVX_XVFB_SHOTS:-}" ] && cp "$work/shot.png" "$QVX_XVFB_SHOTS/fullscreen.png"

  xdotool key --clearmodifiers alt+Return
  if wait_for 20 has_geometry "$game_window" "$window_geometry"; then
    pass "Alt+Enter again: back to the window at $window_geometry"
  else
    fail "after the second Alt+Enter: $(geometry "$game_window"), expected $window_geometry"
  fi
  xdotool key --clearmodifiers alt+Return
  wait_for 20 has_geometry "$game_window" "0 0 1920 1200" || fail "third Alt+Enter: $(geometry "$game_window")"
  # Full screen at 1920x1200 shows the game at scale 2 in the middle: 1600x1200 from x = 160.
  # Screen pixel (761, 401) covers game pixel (300, 200).
  xdotool mousemove 761 401 click 1
  sleep 1
  close_game fullscreen
  expect_state fullscreen fullScreen true
  expect_state fullscreen mouseX 300
  expect_state fullscreen mouseY 200
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all window checks passed"
