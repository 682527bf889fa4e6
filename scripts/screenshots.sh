#!/bin/sh
# Screenshots of the outpost played in a window under Xvfb, at three points:
# the HUD over the level at the start of play, an enemy in view after the
# player has walked east into the corridor, and the pause menu after the
# Escape key (the mission's end has no screen of its own yet). Each run
# plays a recorded input macro from its own home folder; Xvfb keeps its
# screen in a file, which is copied at each point and written as a PNG.
#   scripts/screenshots.sh [<arkwarden> [<data folder> [<output folder>]]]
# The defaults are the release build's program (build/release/src/arkwarden),
# the data folder beside its folder and build/screenshots. Without Xvfb
# (package xvfb) or python3 it says so and ends with status 77, which the
# process test reports as skipped.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/release/src/arkwarden}
data=${2:-$(dirname "$program")/../data}
out=${3:-$here/build/screenshots}
for tool in Xvfb python3; do
  if ! command -v $tool > /dev/null 2>&1; then
    echo "$tool is not installed: no screenshots (scripts/packages.txt names the package)"
    exit 77
  fi
done
[ -x "$program" ] || { echo "no program at $program"; exit 1; }
mkdir -p "$out" || exit 1
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The display libraries under SDL keep memory until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# A display of its own (Xvfb picks a free number and writes it to fd 3),
# whose screen it keeps in the file Xvfb_screen0 (XWD form) of the folder.
mkdir "$work/screen"
Xvfb -displayfd 3 -screen 0 1280x720x24 -fbdir "$work/screen" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.txt" &
xvfb=$!
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 $xvfb 2>/dev/null; then
    cat "$work/xvfb.txt"
    echo "Xvfb did not start"
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
unset ARKWARDEN_HEADLESS
export ARKWARDEN_DATA="$data" ARKWARDEN_CONSOLE=1 ARKWARDEN_AUDIO=null

# The screen files as PNGs (each XWD header's sizes, then pixels of 32 bits:
# blue, green, red and a spare byte), and the checks of what they show: the
# crosshair's white stroke above the screen's centre at the start of play,
# and the pause menu's veil darkening the frame.
pictures() {
  python3 - "$work" "$out" << 'EOF'
import os, struct, sys, zlib
work, out = sys.argv[1], sys.argv[2]
def read(name):
    data = open(os.path.join(work, name + ".xwd"), "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header, width, height, bits, line, colours = fields[0], fields[4], fields[5], fields[11], fields[12], fields[19]
    if bits != 32:
        sys.exit("the screen has %d bits a pixel, not 32" % bits)
    start = header + colours * 12
    rows = []
    for y in range(height):
        row = data[start + y * line:start + y * line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows.append(bytes(rgb))
    return width, height, rows
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
def write(name, width, height, rows):
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows))) + chunk(b"IEND", b"")
    open(os.path.join(out, name + ".png"), "wb").write(png)
    print(os.path.join(out, name + ".png"))
shots = {}
for name in ("hud", "enemy", "pause"):
    shots[name] = read(name)
    write(name, *shots[name])
def pixel(name, x, y):
    width, height, rows = shots[name]
    at = x * width // 1280 * 3
    return tuple(rows[y * height // 720][at:at + 3])
def band(name):
    width, height, rows = shots[name]
    values = [sum(rows[y][x * 3:x * 3 + 3]) for y in range(height // 7, height * 2 // 7, 4) for x in range(0, width, 4)]
    return sum(values) / len(values)
failed = []
if min(pixel("hud", 640, 343)) < 200:
    failed.append("no crosshair above the centre of the HUD's picture: %s" % (pixel("hud", 640, 343),))
if band("pause") > band("hud") * 0.75:
    failed.append("the pause menu's veil does not darken the frame: %.0f against %.0f" % (band("pause"), band("hud")))
if failed:
    sys.exit("\n".join(failed))
EOF
}

# shot <name> <seconds of play before the picture> [macro lines]: starts the
# outpost with the macro, waits for the in-game state (the fourth state
# entered), lets it play, copies the screen, and ends the run.
shot() {
  name=$1
  seconds=$2
  shift 2
  home="$work/home_$name"
  mkdir -p "$home/arkwarden"
  printf '%s\n' "$@" > "$home/arkwarden/play.macro"
  XDG_DATA_HOME="$home" "$program" outpost.lvl -startHomeMacro play.macro > "$work/$name.txt" 2>&1 &
  pid=$!
  tries=0
  until [ "$(grep -o 'iFPS->' "$work/$name.txt" | wc -l)" -ge 4 ]; do
    tries=$((tries + 1))
    if [ $tries -gt 1200 ] || ! kill -0 $pid 2>/dev/null; then
      kill -KILL $pid 2>/dev/null
      cat "$work/$name.txt"
      echo "the outpost's play did not start for $name"
      exit 1
    fi
    sleep 0.1
  done
  sleep "$seconds"
  cp "$work/screen/Xvfb_screen0" "$work/$name.xwd"
  kill -TERM $pid
  wait $pid
  status=$?
  if [ $status -ne 0 ]; then
    cat "$work/$name.txt"
    echo "the run for $name ended with status $status"
    exit 1
  fi
}

# Macro lines: "NEW_FRAME 99 <n>" lets n frames pass; a key record is the
# keyboard (0), the character, the game's key code (W 32, Escape 52) and the
# modifiers.
press() { echo "IET_KEY_PRESSED 204 none 0 0 0 $1 0"; }
release() { echo "IET_KEY_RELEASED 205 none 0 0 0 $1 0"; }

shot hud 3 "NEW_FRAME 99 1"
# Forward from the hall into the corridor, from where the store's soldier
# stands in view through the store's doorway: W held, pressed again every
# half second in case play had not started at the first press. (The W key
# deflects the layout's move stick, "Thumbstick_move"; until its deflection
# walks the player in the running game, the player stays at the start.)
walk="NEW_FRAME 99 30"
for step in $(seq 1 40); do
  walk="$walk
$(press 32)
NEW_FRAME 99 30"
done
shot enemy 12 "$walk" "$(release 32)" "NEW_FRAME 99 1"
shot pause 5 "NEW_FRAME 99 90" "$(press 52)" "NEW_FRAME 99 2" "$(release 52)" "NEW_FRAME 99 1"
pictures || exit 1
