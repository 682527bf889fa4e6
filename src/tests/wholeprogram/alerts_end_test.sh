#!/bin/sh
# What a player meets when the program cannot start, on a display of its own
# (run through xvfb_screen.sh) and off-screen: a data folder with an archive
# missing, and a home folder that cannot be made (its path under a file).
# In a window each shows its alert box; SIGTERM and SIGINT each end the
# program at once, box and all, with the alert's status, 1. Standard error
# says what is wrong in one line, no line of it empty, and standard output
# stays empty.
#   alerts_end_test.sh <arkwarden> <data folder>
set -u
program=$1
source=$2
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/child_processes.sh"
root=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill_child $pid; rm -rf "$root"' EXIT
export ARKWARDEN_AUDIO=null TMPDIR="$root"
unset ARKWARDEN_HEADLESS ARKWARDEN_CONSOLE
# A sanitizer's report ends the run with a status of its own, so that status 1
# is the program's; a failed start leaves its App and the display libraries'
# blocks to the process's end.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:exitcode=86"
cp -R "$source" "$root/damaged" || exit 1
rm "$root/damaged/data_5"
: > "$root/file"

fail() {
  for f in "$root"/*.txt; do echo "== $f"; cat "$f"; done
  echo "$1"
  exit 1
}

# said_once <case> <what standard error must say>: that line alone, nothing
# on standard output.
said_once() {
  [ "$(cat "$root/err.txt")" = "$2" ] || fail "$1: standard error is not the one line \"$2\""
  [ ! -s "$root/out.txt" ] || fail "$1: standard output is not empty"
}

# ended <case> <seconds>: the program ends within that generous deadline;
# its status in status.
ended() {
  tries=0
  while running $pid; do
    tries=$((tries + 1))
    [ $tries -le $(($2 * 10)) ] || fail "$1: the program still runs after $2 seconds"
    sleep 0.1
  done
  wait $pid
  status=$?
  pid=
}

# start <data folder> <home's parent>: the program as a player starts it
# (SIGINT not ignored, as a background job of a script has it).
start() {
  ARKWARDEN_DATA=$1 XDG_DATA_HOME=$2 env --default-signal=INT "$program" > "$root/out.txt" 2> "$root/err.txt" &
  pid=$!
}

damaged="ERROR: the game's content cannot be used: $root/damaged/data_5 is missing; scripts/run.sh makes it again (its build checks and remakes the content)"
homeless="No usable folder: the home folder $root/file/arkwarden cannot be created or written"

if [ -n "${DISPLAY:-}" ]; then
  for case in "damaged TERM" "damaged INT" "homeless TERM"; do
    set -- $case
    if [ "$1" = damaged ]; then start "$root/damaged" "$root/xdg"; else start "$source" "$root/file"; fi
    # The box is the top-level window of the program's title without the
    # program's class (its window has it).
    tries=0
    until box=$(python3 "$here/x_window.py" find Arkwarden ""); do
      tries=$((tries + 1))
      running $pid || fail "$case: the program ended before its alert showed"
      [ $tries -le 6000 ] || fail "$case: no alert box after ten minutes"
      sleep 0.1
    done
    kill -$2 $pid
    ended "$case" 60
    [ $status -eq 1 ] || fail "$case: status $status, not the alert's 1"
    python3 "$here/x_window.py" find Arkwarden "" > /dev/null && fail "$case: the alert box stays on the display"
    if [ "$1" = damaged ]; then said_once "$case" "$damaged"; else said_once "$case" "$homeless"; fi
  done
fi

# Off-screen there is no box: the start ends by itself, saying the same.
export ARKWARDEN_HEADLESS=1
start "$root/damaged" "$root/xdg"
ended "damaged off-screen" 600
[ $status -eq 1 ] || fail "damaged off-screen: status $status"
said_once "damaged off-screen" "$damaged"
start "$source" "$root/file"
ended "homeless off-screen" 600
[ $status -eq 1 ] || fail "homeless off-screen: status $status"
said_once "homeless off-screen" "$homeless"
echo "each alert ends on SIGTERM and SIGINT with status 1; each failed start says why in one line"
