# The shell side of the tests that run arkwarden programs in a local match
# on loopback, sourced by them with their arguments (<arkwarden> <data
# folder> first): each program headless with a home folder and an output
# file of its own under $root (a fresh folder, removed with every program
# left at the end), waiting for what a program prints, and its end.
# A busy machine runs the programs' frames many times slower: a wait lasts
# until what it waits for is printed, the program printing it ends, or the
# run's deadline (ARKWARDEN_MATCH_TEST_SECONDS after the start, 2700 by
# default, under the tests' CTest time-out, so that a run that gives up
# still shows its programs' output).
set -u
. "$(dirname "$0")/../child_processes.sh"
program=$1
root=$(mktemp -d)
deadline=$(($(date +%s) + ${ARKWARDEN_MATCH_TEST_SECONDS:-2700}))
export ARKWARDEN_DATA="$2"
pids=""
cleanup() {
  # The programs already waited for are no longer ours to end.
  for pid in $pids; do kill_child "$pid"; done
  rm -rf "$root"
}
trap cleanup EXIT
export ARKWARDEN_CONSOLE=1 ARKWARDEN_HEADLESS=1 ARKWARDEN_AUDIO=null
# Fewer frames a second leave the machine to the other program.
export ARKWARDEN_HEADLESS_RATE=30
# Nothing here reads the frames' pixels, and the software rasteriser's work
# was most of the programs': they draw the small frame (the macros' look is
# the mouse's motion and their taps shares of the screen, so they play the
# same on any size). Every frame is drawn: one in four on the small frame
# (ARKWARDEN_HEADLESS_DRAW_EVERY=4) leaves a block of Mesa's software
# rasteriser at the end of the menus' joiner, which the sanitizer build's
# leak check reports (an allocation in swrast_dri.so).
export ARKWARDEN_HEADLESS_SIZE=640x360
unset ARKWARDEN_MP_SECRET ARKWARDEN_MP_BIND ARKWARDEN_MP_BROADCAST ARKWARDEN_MP_PORT

fail() {
  for out in "$root"/*.txt "$root"/*.err; do
    [ -f "$out" ] || continue
    echo "==== $out"
    # The sound manager's complaints about sounds the content lacks drown
    # the rest.
    grep -av "SoundManagerTymp::" "$out" | tail -c 20000
  done
  echo "$1"
  exit 1
}

# start <name> <variables...> -- <arguments...>: a program with its own home
# folder and output file, in the background; with errors_apart set, its
# standard error goes to <name>.err instead.
start() {
  name=$1
  shift
  mkdir -p "$root/$name"
  vars=""
  while [ "$1" != -- ]; do
    vars="$vars $1"
    shift
  done
  shift
  # shellcheck disable=SC2086
  if [ -n "${errors_apart:-}" ]; then
    env XDG_DATA_HOME="$root/$name" $vars "$program" "$@" > "$root/$name.txt" 2> "$root/$name.err" &
  else
    env XDG_DATA_HOME="$root/$name" $vars "$program" "$@" > "$root/$name.txt" 2>&1 &
  fi
  pids="$pids $!"
  last=$!
  eval "pid_$name=$!"
}

# wait_for <file> <text>: until the output holds the text (fixed string);
# fails when the program started to write that file ends first, or at the
# run's deadline.
wait_for() {
  eval "writer=\${pid_$(basename "$1" .txt):-}"
  until grep -a -q -F -- "$2" "$1"; do
    if [ -n "$writer" ] && ! running "$writer"; then
      # What it printed as it ended.
      grep -a -q -F -- "$2" "$1" && break
      fail "$(basename "$1" .txt) ended without showing \"$2\""
    fi
    [ "$(date +%s)" -gt "$deadline" ] && fail "$(basename "$1") never showed \"$2\""
    sleep 0.1
  done
}

# stop <pid> <name>: SIGTERM ends the program with status 0.
stop() {
  kill -TERM "$1"
  wait "$1"
  status=$?
  [ $status -eq 0 ] || fail "$2 ended with status $status"
}

# ended <pid> <name> <status>: the program ends by itself, before the run's
# deadline, with that status.
ended() {
  # The watchdog's sleep ends with it.
  (
    sleep $((deadline > $(date +%s) ? deadline - $(date +%s) : 1)) &
    nap=$!
    trap 'kill $nap; exit 0' TERM
    wait $nap
    kill -KILL "$1"
  ) > /dev/null 2>&1 &
  watchdog=$!
  wait "$1"
  status=$?
  kill "$watchdog" 2> /dev/null
  [ $status -eq "$3" ] || fail "$2 ended with status $status, not $3"
}

# open_port <file>: waits for the host's line naming its match's port, and
# sets port.
open_port() {
  wait_for "$1" "match open on port "
  port=$(grep -a -o "match open on port [0-9]*" "$1" | head -n 1 | grep -o "[0-9]*$")
  [ -n "$port" ] && [ "$port" -gt 0 ] || fail "the host named no port"
}

# back_on_multiplayer_page <name>: waits until the program started as
# <name> shows the Multiplayer page a second time (once on its way to the
# match, then again after it), failing when it ends first or at the run's
# deadline.
back_on_multiplayer_page() {
  eval "shown_by=\${pid_$1}"
  until [ "$(grep -a -c -F -- "ASEvents/onEnteringMultiplayer - rank" "$root/$1.txt")" -ge 2 ]; do
    running "$shown_by" || fail "the $1 ended before it was back on the multiplayer page"
    [ "$(date +%s)" -gt "$deadline" ] && fail "the $1's Leave match did not lead back to the multiplayer page"
    sleep 0.1
  done
}

sanitized() {
  # A program's standard error kept apart holds its sanitizer's reports.
  if cat "$root"/*.txt "$root"/*.err 2> /dev/null |
    grep -a -q -e "ERROR: AddressSanitizer" -e "runtime error:" -e "ERROR: LeakSanitizer"; then
    fail "a sanitizer reported an error"
  fi
}
