#!/bin/sh
# Screenshots of the main menu the program starts at without a level, its
# campaign, settings and multiplayer pages (a tap on the main menu's button),
# the results page of a local match played through the menus to its end
# (the host's, in the window, beside a joining program off-screen, each
# driven by its recorded macro), and of the outpost played in a window under
# Xvfb: the HUD over
# the level at the start of play, an enemy in view (the store's guard, met
# on the turn in the store that the made macro "macros/guard_view.macro"
# walks to), the HUD once the player has been hit on the recorded mission's
# way (its health bar shorter than at the start), the pause menu after the
# Escape key, the debriefing once the recorded mission
# ("macros/mission.macro") is won, the rifle's muzzle flash while the fire
# key is held at the start, the hit marker once a shot of the mission
# hits the store's guard, the guard standing as he is hit and falling once
# he dies, and the marks a burst leaves on the wall ahead.
# Each run plays a
# recorded input macro, from its own home folder or the data folder; Xvfb
# keeps its screen in a file, which is copied at each point and written as
# a PNG.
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

# Every wait below is for what the screen or the console shows, never for a
# time: a busy machine draws the recorded runs' frames many times slower
# (a few frames a second for runs of thousands of frames). A wait gives up
# when its program ends, or after ARKWARDEN_SCREENSHOT_SECONDS (an hour by
# default), a deadline for a program that hangs.
patience=${ARKWARDEN_SCREENSHOT_SECONDS:-3600}
# running <pid>: whether the process has not ended.
. "$here/src/tests/child_processes.sh"
# start_xvfb: a display of its own.
. "$here/src/tests/xvfb_display.sh"
# Its screen is kept in the file Xvfb_screen0 (XWD form) of the folder.
mkdir "$work/screen"
start_xvfb "$work" "$patience" -screen 0 1280x720x24 -fbdir "$work/screen" || exit 1
# make_home <folder>: a home folder whose settings pace the window at 60
# frames a second. The virtual display has no vertical blank to wait for, so with vsync
# the frames would come as fast as they are drawn and the recorded macros'
# frames (made for 60 a second) would pass in a fraction of their time: a
# muzzle flash or a fall would last too short a while to be pictured.
make_home() {
  mkdir -p "$1/arkwarden" &&
    printf '%s\n' "window.vsync bool false" "window.frameCap int32 60" > "$1/arkwarden/properties.bin"
}
unset ARKWARDEN_HEADLESS
export ARKWARDEN_DATA="$data" ARKWARDEN_CONSOLE=1 ARKWARDEN_AUDIO=null

# The screen files (each XWD header's sizes, then pixels of 32 bits: blue,
# green, red and a spare byte). "pictures" writes them as PNGs and checks
# what they show: the crosshair's white stroke above the screen's centre at
# the start of play, the soldier's olive uniform (green well above red and
# blue, which no wall, floor or ceiling shows) in the middle third of the
# enemy's view, where the HUD draws nothing green, the rifle's furniture
# (flat dark earth, a brown whose green stays well above the bricks' and
# whose blue below the mortar's) in the lower right of the HUD's picture,
# far more of it than in the lower left, the debriefing's gold
# rule, the menus' veil darkening the frame, the health bar's green fill
# (bottom left) full at the start and shorter once the player is hurt, the
# muzzle flash's pale yellow (which no wall shows) in the lower right, the
# hit marker's white corners around the crosshair, off its strokes, and the
# impact marks' soot (a grey darker than any wall, the rifle's gunmetal and
# the HUD's panels) about the crosshair, none of it at the start, and the
# store's guard fallen: the top of his uniform in the middle of the view
# well below where it stood as he was hit.
# "campaign_page <name>" and "settings_page <name>" answer whether that
# screen file shows the page (its colours at its buttons, below), "bar
# <name>" prints the length in pixels of its health bar's fill, and
# "watch ..." looks at the screen for a recorded run's picture (below).
screens() {
  python3 - "$work" "$out" "$@" << 'EOF'
import os, struct, sys, time, zlib
work, out, mode = sys.argv[1], sys.argv[2], sys.argv[3]
def read(name):
    return decode(open(os.path.join(work, name + ".xwd"), "rb").read())
def decode(data):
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
# The debriefing's gold rule: the pixels of its row, the stage's 960 x 640
# whole on the 1280 x 720 screen (its height the screen's), of one in eight
# columns.
def rule(shot):
    width, height, rows = shot
    row = rows[217 * 720 // 640 * height // 720]
    found = 0
    for x in range(width * 320 // 1280, width * 960 // 1280, 8):
        r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
        found += r > 180 and 130 < g < 210 and b < 100
    return found
def uniform(shot, step=1):
    width, height, rows = shot
    found = 0
    for row in rows[::step]:
        for x in range(width // 3, 2 * width // 3, step):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            found += g > r + 30 and g > b + 30
    return found
# The health bar's fill: the green pixels of its middle row (the stage's
# y 598 of 640), in the left third of the screen.
# The health bar's fill: its green pixels in the row of its band (the
# stage's rows 590 to 606) that shows the most of them, so that a label
# drawn over part of the bar (an objective's marker passing over it) does
# not make a whole bar look short.
def bar(shot):
    width, height, rows = shot
    most = 0
    for row in rows[590 * height // 640:606 * height // 640 + 1]:
        found = 0
        for x in range(0, width // 3):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            found += g > 150 and r < 110 and b < 130
        most = max(most, found)
    return most
def flash(shot):
    width, height, rows = shot
    found = 0
    for row in rows[height // 2::2]:
        for x in range(width // 2, width, 2):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            found += r > 150 and 100 * g >= 80 * r and 100 * b <= 50 * r
    return found
# The marker's corners: 6 stage pixels a side, 8 to 14 from the centre.
def marker(shot):
    width, height, rows = shot
    scale = width / 960
    found = 0
    for sx in (-1, 1):
        for sy in (-1, 1):
            x = width // 2 + int(sx * 11 * scale)
            y = height // 2 + int(sy * 11 * scale)
            found += min(rows[y][x * 3:x * 3 + 3]) > 200
    return found
# The uniform's pixels in the middle half across, above the HUD's bottom
# row of panels, and the highest row that shows some (the frame's height
# when none).
def figure(shot):
    width, height, rows = shot
    found, top = 0, height
    for y in range(0, height * 85 // 100, 2):
        row = rows[y]
        here = 0
        for x in range(width // 4, 3 * width // 4, 2):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            here += g > r + 30 and g > b + 30
        found += here
        if here >= 2 and top == height:
            top = y
    return found, top
# Fallen: some of the body still in view, its top a tenth of the frame and
# more below the top of the standing one.
def fallen(standing, shot):
    up, down = figure(standing), figure(shot)
    return down[0] >= 100 and up[0] >= 100 and down[1] - up[1] >= shot[1] // 10
# The menu pages (menus/main.txt, settings.txt and multiplayer.txt) by their colours
# off their texts at points of the stage (960 x 640, whole on the screen's
# 1280 x 720: its height the screen's, in the middle of its width): the navy
# ground, the title's gold rule, the buttons' blue, a locked chapter's blue
# dimmed over the ground (the second chapter of a fresh profile), the main
# menu's red quit button.
pages = {
    "main_menu": (("ground", 100, 300, (18, 26, 40)), ("gold rule", 480, 162, (230, 180, 40)),
                  ("campaign button", 385, 225, (60, 96, 140)), ("quit button", 385, 453, (150, 50, 50))),
    "campaign_page": (("ground", 100, 300, (18, 26, 40)), ("gold rule", 480, 162, (230, 180, 40)),
                      ("first chapter's button", 385, 265, (60, 96, 140)),
                      ("second chapter's locked button", 385, 341, (35, 54, 80)),
                      ("back button", 385, 453, (60, 96, 140))),
    "settings_page": (("ground", 50, 560, (18, 26, 40)), ("gold rule", 480, 132, (230, 180, 40)),
                      ("sensitivity's first button", 384, 164, (60, 96, 140)),
                      ("invert's off button", 384, 228, (60, 96, 140)),
                      ("music's last button", 752, 292, (60, 96, 140)),
                      ("language button", 384, 420, (60, 96, 140)),
                      ("full screen button", 752, 420, (60, 96, 140)),
                      ("fire's key button", 384, 474, (60, 96, 140)), ("back button", 385, 533, (60, 96, 140))),
    # menus/multiplayer.txt: the blue host button, the pale code input and
    # the green join button.
    "multiplayer": (("ground", 100, 300, (18, 26, 40)), ("host button", 185, 235, (60, 96, 140)),
                    ("code input", 525, 235, (235, 235, 225)), ("join button", 525, 311, (60, 140, 96))),
    # menus/match.txt: the two rows of the duel over the ground, the
    # second (the host's player, which fell) marked in gold, no third row,
    # and the blue Continue button.
    "results_page": (("ground", 100, 300, (18, 26, 40)), ("gold rule", 480, 137, (230, 180, 40)),
                     ("first row", 770, 232, (40, 52, 72)), ("second row", 770, 288, (40, 52, 72)),
                     ("host's mark on the second row", 183, 300, (230, 180, 40)),
                     ("ground where no third row is", 770, 344, (18, 26, 40)),
                     ("continue button", 385, 525, (60, 96, 140))),
}
def near(colour, wanted):
    return all(abs(a - b) < 12 for a, b in zip(colour, wanted))
def on_stage(shot, x, y):
    width, height, rows = shot
    sx, sy = 100 + x * 720 // 640, y * 720 // 640
    at = sx * width // 1280 * 3
    return tuple(rows[sy * height // 720][at:at + 3])
def page_faults(name, shot):
    return ["the %s's %s is not there: %s at the stage's %d, %d" % (name.replace("_", " "), what, on_stage(shot, x, y), x, y)
            for what, x, y, wanted in pages[name] if not near(on_stage(shot, x, y), wanted)]
# watch <pictures> <name> <pid> <console> <mark> <full health bar>: looks at
# the screen as often as it can while the program runs and writes the
# pictures wanted (see run below): "sweep" or "flash" as <name>.xwd, or
# some of the recorded mission's ("hurt", "marker", "fall", "debriefing",
# comma-separated), each as its own name.xwd. One process does all the
# looking: a look is then a read of the screen file, not a start of python
# and a copy, so a busy machine still looks several times a second and
# catches what lasts a few frames (the hit marker, the start of a fall).
def alive(pid):
    try:
        os.kill(pid, 0)
        return open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False
def grab():
    return open(os.path.join(work, "screen", "Xvfb_screen0"), "rb").read()
def keep(name, data):
    open(os.path.join(work, name + ".xwd"), "wb").write(data)
def marks(console, mark):
    return open(console, "rb").read().count(mark.encode()) if mark else 0
if mode == "watch":
    picture, name, pid, console, mark, full = sys.argv[4:10]
    pid, full = int(pid), int(full)
    deadline = time.time() + int(os.environ["patience"])
    best, standing, standing_top = -1, None, None
    wanted, taken = picture.split(","), set()
    while alive(pid) and time.time() < deadline:
        if picture == "flash":
            # A flash lasts a frame or two of each shot: a burst of looks a
            # hundredth of a second apart, judged together, catches one.
            burst = []
            for i in range(8):
                burst.append(grab())
                time.sleep(0.01)
            lit = next((data for data in burst if flash(decode(data)) >= 200), None)
            if lit:
                keep(name, lit)
                sys.exit(0)
            continue
        data = grab()
        shot = decode(data)
        if picture == "sweep":
            # The look with the most of the uniform, until the mark shows on
            # the console a second time.
            found = uniform(shot, 4)
            if found > best:
                best = found
                keep(name, data)
            if marks(console, mark) >= 2:
                sys.exit(0)
            time.sleep(0.05)
            continue
        # The recorded mission's pictures: each look is judged for every one
        # not taken yet, and each is kept the first time its rule holds.
        if "fall" in wanted and "fall" not in taken:
            # The guard as he is hit, the tallest he stood in a look with the
            # marker, then the first look that shows him fallen from there.
            if marker(shot) == 4:
                found, top = figure(shot)
                if found >= 100 and (standing is None or top < standing_top):
                    standing, standing_top = data, top
            elif standing is not None and fallen(decode(standing), shot):
                keep("standing", standing)
                keep("fall", data)
                taken.add("fall")
        if "marker" in wanted and "marker" not in taken and marker(shot) == 4:
            keep("marker", data)
            taken.add("marker")
        if "hurt" in wanted and "hurt" not in taken and 0 < bar(shot) < full - 10:
            keep("hurt", data)
            taken.add("hurt")
        over = rule(shot) >= 60
        if "debriefing" in wanted and "debriefing" not in taken and over:
            keep("debriefing", data)
            taken.add("debriefing")
        missing = [one for one in wanted if one not in taken]
        if not missing:
            sys.exit(0)
        # The recorded mission ends at its debriefing: what was looked for
        # and has not come will not come after it.
        if over:
            sys.exit("the mission was over before a picture of %s came up" % " and ".join(missing))
        time.sleep(0.05)
    if picture in ("sweep", "flash"):
        sys.exit("no picture of %s came up" % name)
    sys.exit("no picture of %s came up" % " and ".join(one for one in wanted if one not in taken))
if mode in pages:
    sys.exit(0 if not page_faults(mode, read(sys.argv[4])) else 1)
if mode == "bar":
    print(bar(read(sys.argv[4])))
    sys.exit(0)
names = ("main_menu", "campaign_page", "settings_page", "multiplayer", "results_page", "hud", "enemy", "hurt", "pause", "debriefing", "flash", "marker", "impact", "standing", "fall")
shots = {}
for name in names:
    shots[name] = read(name)
for name in names:
    write(name, *shots[name])
def pixel(name, x, y):
    width, height, rows = shots[name]
    at = x * width // 1280 * 3
    return tuple(rows[y * height // 720][at:at + 3])
def band(name):
    width, height, rows = shots[name]
    values = [sum(rows[y][x * 3:x * 3 + 3]) for y in range(height // 7, height * 2 // 7, 4) for x in range(0, width, 4)]
    return sum(values) / len(values)
# The soot about the crosshair: the middle two fifths across, from a fifth
# of the way down to above the rifle.
def soot(shot):
    width, height, rows = shot
    found = 0
    for row in rows[height // 5:height * 11 // 20]:
        for x in range(width * 3 // 10, width * 7 // 10):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            found += max(r, g, b) < 36 and max(r, g, b) - min(r, g, b) < 12
    return found
def furniture(shot, left):
    width, height, rows = shot
    found = 0
    for row in rows[height // 2:]:
        for x in range(0 if left else width // 2, width // 2 if left else width, 2):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            found += r > 40 and r > g > b and 70 * r <= 100 * g <= 86 * r and 46 * r <= 100 * b <= 64 * r
    return found
failed = []
for name in pages:
    failed += page_faults(name, shots[name])
rifle, beside = furniture(shots["hud"], False), furniture(shots["hud"], True)
if rifle < 1000 or rifle < 4 * beside:
    failed.append("no rifle in the lower right of the HUD's picture: %d brown pixels there, %d left" % (rifle, beside))
if min(pixel("hud", 640, 343)) < 200:
    failed.append("no crosshair above the centre of the HUD's picture: %s" % (pixel("hud", 640, 343),))
if uniform(shots["enemy"]) < 1000:
    failed.append("no soldier in the middle of the enemy's view: %d pixels of his uniform" % uniform(shots["enemy"]))
# The stage's 200 pixels of the full bar are some 225 of the screen's: the
# HUD's 3:2 stage is 1080 of its 1280 across.
if bar(shots["hud"]) < 210:
    failed.append("the health bar is not full at the start: %d pixels" % bar(shots["hud"]))
if not 0 < bar(shots["hurt"]) < bar(shots["hud"]) - 10:
    failed.append("the health bar of the hurt player is not shorter: %d against %d pixels at the start" %
                  (bar(shots["hurt"]), bar(shots["hud"])))
if flash(shots["hud"]) >= 200 or flash(shots["flash"]) < 200:
    failed.append("no muzzle flash in the lower right while firing: %d pale yellow pixels, %d at the start" %
                  (flash(shots["flash"]), flash(shots["hud"])))
if marker(shots["hud"]) > 0 or marker(shots["marker"]) < 4:
    failed.append("no hit marker around the crosshair after a hit: %d of its 4 corners" % marker(shots["marker"]))
# Every shot of the burst follows the ray through the crosshair, and the
# outpost's rifle has no spread: their marks lie on one spot (some 12 pixels).
if soot(shots["hud"]) >= 4 or soot(shots["impact"]) < 8:
    failed.append("no impact marks about the crosshair after a burst: %d soot pixels, %d at the start" %
                  (soot(shots["impact"]), soot(shots["hud"])))
if not fallen(shots["standing"], shots["fall"]):
    failed.append("the store's guard does not fall: his uniform's top at row %d of %d pixels, %d of %d as he was hit" %
                  (figure(shots["fall"])[1], figure(shots["fall"])[0], figure(shots["standing"])[1],
                   figure(shots["standing"])[0]))
if rule(shots["debriefing"]) < 60:
    failed.append("no gold rule of the debriefing: %d of 80 pixels" % rule(shots["debriefing"]))
for menu in ("pause", "debriefing"):
    if band(menu) > band("hud") * 0.75:
        failed.append("the %s's veil does not darken the frame: %.0f against %.0f" % (menu, band(menu), band("hud")))
if failed:
    sys.exit("\n".join(failed))
EOF
}

# run <name> <seconds> <console mark> <pictures> <macro option> <macro>:
# starts the outpost with the macro, waits for the in-game state (the fourth
# state entered) and, when one is given, for the mark on the console, copies
# the screen, and ends the run. The picture is taken once the seconds have
# passed ("once"), or looked for from then on, as often as the machine
# allows: the look with the most of the soldier's uniform until the mark
# shows a second time ("sweep"), or the first that shows the muzzle flash
# ("flash"), both kept as <name>; or the recorded mission's pictures, named
# with commas between them and each kept under its own name, every look
# judged for each not taken yet: the first that shows the debriefing
# ("debriefing") or the hit marker ("marker"), the first whose health bar is
# shorter than the start's ("hurt"), the first after a look with the hit
# marker that shows the soldier fallen from the tallest he stood in those
# looks (that look kept as "standing", this one as "fall"). The run ends
# once every picture is taken. A recorded run goes by frames of game time,
# however slowly a busy machine draws them, so the looking is not timed: it
# gives up, naming the pictures that did not come, when the program ends,
# when the recorded mission reaches its debriefing before they came, or at
# the deadline (a macro's silent stretches, such as the mission's last
# thousand frames, take minutes on a busy machine: the console's silence
# says nothing of a hang).
run() {
  name=$1
  seconds=$2
  mark=$3
  picture=$4
  shift 4
  home="$work/home_$name"
  make_home "$home"
  XDG_DATA_HOME="$home" "$program" outpost.lvl "$1" "$2" > "$work/$name.txt" 2>&1 &
  pid=$!
  # The play is reached once the fourth state is entered (and the mark
  # said): waited for by what the console says, not by the clock, as the
  # picture is below.
  started=$(date +%s)
  until [ "$(grep -o 'iFPS->' "$work/$name.txt" | wc -l)" -ge 4 ] &&
        { [ -z "$mark" ] || grep -q "$mark" "$work/$name.txt"; }; do
    if [ $(($(date +%s) - started)) -gt "$patience" ] || ! running $pid; then
      kill -KILL $pid 2>/dev/null
      cat "$work/$name.txt"
      echo "the outpost's play did not reach the point of $name"
      exit 1
    fi
    sleep 0.1
  done
  if [ "$picture" = once ]; then
    sleep "$seconds"
    cp "$work/screen/Xvfb_screen0" "$work/$name.xwd"
  elif ! why=$(patience=$patience screens watch "$picture" "$name" $pid "$work/$name.txt" "$mark" "${full:-0}" 2>&1); then
    kill -KILL $pid 2>/dev/null
    cat "$work/$name.txt"
    echo "$why"
    exit 1
  fi
  kill -TERM $pid
  wait $pid
  status=$?
  if [ $status -ne 0 ]; then
    cat "$work/$name.txt"
    echo "the run for $name ended with status $status"
    exit 1
  fi
}

# shot <name> <seconds> <console mark> [macro lines]: a run with the macro
# of those lines in its home folder, pictured the seconds after the mark.
shot() {
  name=$1
  seconds=$2
  mark=$3
  shift 3
  make_home "$work/home_$name"
  printf '%s\n' "$@" > "$work/home_$name/arkwarden/play.macro"
  run "$name" "$seconds" "$mark" once -startHomeMacro play.macro
}

# Macro lines: "NEW_FRAME 99 <n>" lets n frames pass; a key record is the
# keyboard (0), the character, the game's key code (W 32, Escape 54, the
# system back) and the modifiers; a touch record (which the menus take as
# the mouse's left button) the pad (0), the touch pad (0), the finger (0)
# and the point, its share of the window's width and height.
press() { echo "IET_KEY_PRESSED 204 none 0 0 0 $1 0"; }
release() { echo "IET_KEY_RELEASED 205 none 0 0 0 $1 0"; }
touch() { printf '%s\n' "IET_TOUCHPAD_BEGAN 214 none 0 0 0 0 $1 $2" "NEW_FRAME 99 2" "IET_TOUCHPAD_ENDED 216 none 0 0 0 0 $1 $2"; }

# page <name> <x> <y>: the program without a level, its macro tapping the
# point (shares of the window) once the main menu has long been up; the
# screen is looked at every half second until it shows the page, then the
# run is ended. Given up as the outpost's runs are.
page() {
  name=$1
  make_home "$work/home_$name"
  { echo "NEW_FRAME 99 600"; touch "$2" "$3"; echo "NEW_FRAME 99 10"; } > "$work/home_$name/arkwarden/play.macro"
  XDG_DATA_HOME="$work/home_$name" "$program" -startHomeMacro play.macro > "$work/$name.txt" 2>&1 &
  pid=$!
  started=$(date +%s)
  until cp "$work/screen/Xvfb_screen0" "$work/look.xwd" && screens "$name" look; do
    if [ $(($(date +%s) - started)) -gt "$patience" ] || ! running $pid; then
      kill -KILL $pid 2>/dev/null
      cat "$work/$name.txt"
      echo "no picture of the $name came up"
      exit 1
    fi
    sleep 0.5
  done
  mv "$work/look.xwd" "$work/$name.xwd"
  kill -TERM $pid
  wait $pid || { cat "$work/$name.txt"; echo "the run for the $name ended with status $?"; exit 1; }
}

# The main menu: the program without a level, once it has entered its third
# state (the logo, the preloading, the main menu) and drawn a while.
make_home "$work/home_menu"
XDG_DATA_HOME="$work/home_menu" "$program" > "$work/main_menu.txt" 2>&1 &
pid=$!
started=$(date +%s)
until [ "$(grep -o 'iFPS->' "$work/main_menu.txt" | wc -l)" -ge 3 ]; do
  if [ $(($(date +%s) - started)) -gt "$patience" ] || ! running $pid; then
    kill -KILL $pid 2>/dev/null
    cat "$work/main_menu.txt"
    echo "the program did not reach its main menu"
    exit 1
  fi
  sleep 0.1
done
sleep 3
cp "$work/screen/Xvfb_screen0" "$work/main_menu.xwd"
kill -TERM $pid
wait $pid || { cat "$work/main_menu.txt"; echo "the main menu's run ended with status $?"; exit 1; }
# The main menu's Campaign, Settings and Multiplayer buttons, at the stage's
# 480, 248, 480, 400 and 480, 324.
page campaign_page 0.5 0.3875
page settings_page 0.5 0.625
page multiplayer 0.5 0.5063
# The results page: the host (in the window) opens the duel from its menus
# and the joining program (off-screen) joins it by its code, fires until the
# host's player falls and leaves by Continue; once the host has shown its
# results page, the screen is looked at every half second until it shows
# it (for the twenty seconds before the host goes on to a next match).
# Given up as the outpost's runs are, or when either program ends.
make_home "$work/home_results_host"
make_home "$work/home_results_join"
env -u ARKWARDEN_MP_BROADCAST XDG_DATA_HOME="$work/home_results_host" ARKWARDEN_MP_SECRET=front-door \
  ARKWARDEN_MP_BIND=0.0.0.0 ARKWARDEN_MP_PORT=0 "$program" -startDataMacro macros/front_host.macro \
  > "$work/results_page.txt" 2>&1 &
host=$!
started=$(date +%s)
until grep -a -q "match open on port [0-9]" "$work/results_page.txt"; do
  if [ $(($(date +%s) - started)) -gt "$patience" ] || ! running $host; then
    kill -KILL $host 2>/dev/null
    cat "$work/results_page.txt"
    echo "the results page's host opened no match"
    exit 1
  fi
  sleep 0.1
done
port=$(grep -a -o "match open on port [0-9]*" "$work/results_page.txt" | head -n 1 | grep -o "[0-9]*$")
# The joining program plays front_join.macro without the taps on Continue
# that its duel carries (the last 90, its continue step's, stay): it leaves
# by Continue once its duel's steps are over, so that the host's results
# page, which a leave ends at once, stays up for its picture whatever the
# two programs' speeds.
continue_tap="0.465234375 0.85625"
taps=$(grep -c "$continue_tap" "$data/macros/front_join.macro")
mkdir -p "$work/home_results_join/arkwarden"
awk -v tap="$continue_tap" -v keep=180 -v taps="$taps" \
  'index($0, tap) { seen++; if (seen <= taps - keep) next } { print }' \
  "$data/macros/front_join.macro" > "$work/home_results_join/arkwarden/results_join.macro"
env -u ARKWARDEN_MP_SECRET -u ARKWARDEN_MP_BIND XDG_DATA_HOME="$work/home_results_join" ARKWARDEN_HEADLESS=1 \
  ARKWARDEN_MP_BROADCAST=127.255.255.255 ARKWARDEN_MP_PORT=$port "$program" -startHomeMacro results_join.macro \
  > "$work/results_join.txt" 2>&1 &
join=$!
started=$(date +%s)
until grep -a -q -E "end-of-match results: (won|not won)" "$work/results_page.txt" &&
      cp "$work/screen/Xvfb_screen0" "$work/look.xwd" && screens results_page look; do
  if [ $(($(date +%s) - started)) -gt "$patience" ] || ! running $host || ! running $join; then
    kill -KILL $host $join 2>/dev/null
    cat "$work/results_page.txt" "$work/results_join.txt"
    echo "no picture of the results page came up"
    exit 1
  fi
  sleep 0.5
done
mv "$work/look.xwd" "$work/results_page.xwd"
kill -TERM $host $join
for pid in $host $join; do
  wait $pid || { cat "$work/results_page.txt" "$work/results_join.txt"; echo "a run for the results page ended with status $?"; exit 1; }
done
# The HUD as play begins, once the player's view has settled: the picture
# follows a key that nothing is bound to (k, 20) pressed at frame 450 of the
# recorded run (its first frames are the level's loading). Taken a few
# seconds of the clock after play began, it caught a busy machine's view
# still settling, with more of the wall behind the lower left's controls.
shot hud 1 "IET_KEY_PRESSED: 20" "NEW_FRAME 99 450" "$(press 20)" "NEW_FRAME 99 2" "$(release 20)" "NEW_FRAME 99 10"
full=$(screens bar hud)
# The guard's view: the macro presses the reload key (27) as its turn in
# the store begins and again as it ends.
run enemy 0 "IET_KEY_PRESSED: 27" sweep -startDataMacro macros/guard_view.macro
# One run of the recorded mission takes its four pictures, from the same
# start as a run of each would: the soldiers fire back on its way (the first
# frame with the player's bar shorter than at the start), its shots at the
# store's guard hit him (the hit marker), the guard, hit, then falls, and
# the mission, won at the way out, puts up the debriefing, its last.
run mission 0 "" hurt,marker,fall,debriefing -startDataMacro macros/mission.macro
# The back key acts when it is let go: the macro plays on a few frames after.
# The frames count from the start, the level's loading among them, so the
# key waits well past it; the picture follows the press on the console.
shot pause 2 "IET_KEY_PRESSED: 54" "NEW_FRAME 99 400" "$(press 54)" "NEW_FRAME 99 2" "$(release 54)" "NEW_FRAME 99 10"
# The fire key (73) held from the start: the rifle fires at the hall's wall.
make_home "$work/home_flash"
# A clip lasts three seconds of fire and is not reloaded by itself: four
# bursts, each followed by the reload key (27), empty the clip and its
# reserve.
{
  echo "NEW_FRAME 99 150"
  for burst in 1 2 3 4; do
    printf '%s\n' "$(press 73)" "NEW_FRAME 99 400" "$(release 73)" "$(press 27)" "NEW_FRAME 99 2" "$(release 27)" "NEW_FRAME 99 300"
  done
} > "$work/home_flash/arkwarden/fire.macro"
run flash 0 "" flash -startHomeMacro fire.macro
# A burst at the wall ahead, well after the level's loading: its marks stay
# where the shots landed. The picture follows the reload key pressed after
# the burst, so that every shot has landed however slowly the frames come.
shot impact 2 "IET_KEY_PRESSED: 27" "NEW_FRAME 99 400" "$(press 73)" "NEW_FRAME 99 30" "$(release 73)" "NEW_FRAME 99 10" \
  "$(press 27)" "NEW_FRAME 99 2" "$(release 27)" "NEW_FRAME 99 10"
screens pictures || exit 1
