#!/bin/sh
# Two programs on one home folder: the first plays on it; the second, started
# beside it, says on standard error that another plays on that home and that
# it plays without saving (no line of its standard error empty), reaches the
# game, and ends with status 0 leaving
# every file of the home as the first had it (its own copy gone). Then the
# first is killed: its lock does not keep the next start out, which plays on
# the home without a word of another.
#   one_home_test.sh <arkwarden> <data folder>
set -u
program=$1
data=$2
root=$(mktemp -d)
pids=""
trap 'for p in $pids; do kill -KILL $p 2>/dev/null; done; rm -rf "$root"' EXIT
export XDG_DATA_HOME="$root/xdg" TMPDIR="$root" ARKWARDEN_DATA="$data" ARKWARDEN_CONSOLE=1 \
  ARKWARDEN_HEADLESS=1 ARKWARDEN_AUDIO=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:exitcode=86"
home="$XDG_DATA_HOME/arkwarden"
another="Another arkwarden plays on the home folder $home"

fail() {
  for f in "$root"/*.txt; do echo "== $f"; cat "$f"; done
  echo "$1"
  exit 1
}

# started <name>: the program's output files, then its states' entries on
# its console (a generous deadline for a loaded machine).
start() {
  "$program" > "$root/$1.out.txt" 2> "$root/$1.err.txt" &
  pid=$!
  pids="$pids $pid"
}
wait_for_game() {
  tries=0
  until grep -q "iFPS->" "$root/$1.out.txt"; do
    tries=$((tries + 1))
    if [ $tries -gt 3000 ] || ! kill -0 "$2" 2>/dev/null; then
      fail "$1 did not reach the game's states"
    fi
    sleep 0.1
  done
}
# The home's files but the log and the lock, with their checksums.
snapshot() {
  (cd "$home" && find . -type f ! -name 'consoleOutput.txt*' ! -name arkwarden.lock | sort | xargs md5sum)
}

start first
first=$pid
wait_for_game first $first
# The first start's saves are written once its menu shows.
sleep 2
before=$(snapshot)

start second
second=$pid
wait_for_game second $second
grep -qF -- "$another (process $first): this one plays without saving" "$root/second.err.txt" ||
  fail "the second program does not say that another plays on its home"
grep -qx "" "$root/second.err.txt" && fail "an empty line on the second program's standard error"
sleep 2
kill -TERM $second
wait $second
status=$?
[ $status -eq 0 ] || fail "the second program ended with status $status"
after=$(snapshot)
[ "$before" = "$after" ] || fail "the second program changed the home: $before / $after"
if ls -d "$root"/arkwarden-home-* > /dev/null 2>&1; then
  fail "the second program's copy of the home is left behind"
fi
if grep -qF -- "Another arkwarden" "$root/first.err.txt"; then
  fail "the first program said another plays on its home"
fi

# The first killed: its lock file stays, its lock does not.
kill -KILL $first
wait $first 2>/dev/null
[ -f "$home/arkwarden.lock" ] || fail "no lock file"
start third
third=$pid
wait_for_game third $third
kill -TERM $third
wait $third
status=$?
[ $status -eq 0 ] || fail "the start after the killed one ended with status $status"
if grep -qF -- "Another arkwarden" "$root/third.err.txt"; then
  fail "the lock of a killed program kept the next start out"
fi
echo "a second program on one home plays without saving; a killed program's lock keeps no start out"
