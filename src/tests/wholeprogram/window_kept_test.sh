#!/bin/sh
# The window as a player leaves it, on a display of its own (run through
# xvfb_screen.sh): each start opens the window at the size the run before it
# left it, however that run ended (the window closed, SIGTERM, SIGINT, each
# with status 0).
# Standard output is the one line "First frame drawn", and standard error
# has no empty line.
#   window_kept_test.sh <arkwarden> <data folder>
set -u
program=$1
data=$2
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/child_processes.sh"
root=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill_child $pid; rm -rf "$root"' EXIT
export ARKWARDEN_AUDIO=null ARKWARDEN_DATA="$data" XDG_DATA_HOME="$root/xdg" TMPDIR="$root"
unset ARKWARDEN_HEADLESS ARKWARDEN_CONSOLE
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:exitcode=86"
x_window() {
  python3 "$here/x_window.py" "$@"
}

fail() {
  for f in "$root"/*.txt; do echo "== $f"; cat "$f"; done
  echo "$1"
  exit 1
}

# run <case> <size the window opens at> <the size the player gives it, or
# none> <how it ends: close or a signal>
run() {
  env --default-signal=INT "$program" > "$root/out.txt" 2> "$root/err.txt" &
  pid=$!
  tries=0
  until grep -qx "First frame drawn" "$root/out.txt"; do
    tries=$((tries + 1))
    running $pid || fail "$1: the program ended before its first frame"
    [ $tries -le 6000 ] || fail "$1: no frame drawn after ten minutes"
    sleep 0.1
  done
  found=$(x_window find Arkwarden arkwarden) || fail "$1: no window"
  window=${found% *}
  [ "${found#* }" = "$2" ] || fail "$1: the window opened at ${found#* }, not $2"
  # The program has followed the change once its window takes the size.
  case $3 in
    *x*) x_window resize $window ${3%x*} ${3#*x}; taken=$3 ;;
    *) taken=$2 ;;
  esac
  tries=0
  until [ "$(x_window find Arkwarden arkwarden)" = "$window $taken" ]; do
    tries=$((tries + 1))
    [ $tries -le 600 ] || fail "$1: the window did not take the size $taken"
    sleep 0.1
  done
  case $4 in
    close) x_window close $window ;;
    *) kill -$4 $pid ;;
  esac
  tries=0
  while running $pid; do
    tries=$((tries + 1))
    [ $tries -le 6000 ] || fail "$1: still running ten minutes after it was ended"
    sleep 0.1
  done
  wait $pid
  status=$?
  pid=
  [ $status -eq 0 ] || fail "$1: status $status"
  [ "$(cat "$root/out.txt")" = "First frame drawn" ] || fail "$1: standard output is not the one line"
  grep -qx "" "$root/err.txt" && fail "$1: an empty line on standard error"
  return 0
}

run "resized, then closed" 1280x720 1000x640 close
run "resized, then SIGTERM" 1000x640 900x700 TERM
run "resized, then SIGINT" 900x700 1100x600 INT
run "opened as it was left" 1100x600 none TERM
echo "each start opened the window as the run before left it"
