#!/bin/sh
# The command line's level and options as a player mistypes them: a level
# the content does not hold (a world record without rooms among them) ends
# the start with status 1, naming it and the levels there are; a recorded
# run that is missing, is a folder or is no recorded run, a number option's
# value that is no number of its range, and a local match's option without
# a multiplayer level before it end the start with status 1 and a line that
# says what is wrong; a multiplayer option after a campaign level is said
# not to apply, and the level is played.
#   launch_words_test.sh <arkwarden> <data folder>
set -u
program=$1
root=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$root"' EXIT
export XDG_DATA_HOME="$root" ARKWARDEN_DATA="$2" ARKWARDEN_CONSOLE=1 ARKWARDEN_HEADLESS=1 ARKWARDEN_AUDIO=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:exitcode=86"

fail() {
  cat "$root/out.txt" "$root/err.txt"
  echo "$1"
  exit 1
}

"$program" nosuch.lvl > "$root/out.txt" 2> "$root/err.txt"
status=$?
[ $status -eq 1 ] || fail "nosuch.lvl: status $status, not 1"
grep -qF "no level nosuch.lvl in the game's content; its levels are " "$root/err.txt" ||
  fail "nosuch.lvl: the level not found is not named"
for level in outpost.lvl outpost_mp.lvl range.lvl; do
  grep "its levels are" "$root/err.txt" | grep -qF "$level" || fail "nosuch.lvl: $level is not listed"
done
! grep "its levels are" "$root/err.txt" | grep -qF "training.lvl" || fail "nosuch.lvl: the void training.lvl is listed"

# refused <what standard error says> <arguments...>: the start ends with
# status 1 and that line.
refused() {
  said=$1
  shift
  "$program" "$@" > "$root/out.txt" 2> "$root/err.txt"
  status=$?
  [ $status -eq 1 ] || fail "$*: status $status, not 1"
  grep -qF -- "$said" "$root/err.txt" || fail "$*: standard error does not say \"$said\""
}
refused "no level training.lvl in the game's content" training.lvl
refused "arkwarden: -startDataMacro macros/nosuch.macro: there is no such file ($2/macros/nosuch.macro)" \
  outpost.lvl -startDataMacro macros/nosuch.macro
refused "arkwarden: -startDataMacro macros: it is a folder, not a file ($2/macros)" outpost.lvl -startDataMacro macros
refused "arkwarden: -startDataMacro archives.sum: it is not a recorded run: its line 1 is no record" \
  range.lvl -startDataMacro archives.sum
refused "arkwarden: -timeLimit takes a whole number of minutes from 1 to 31, not 'abc'" outpost_mp.lvl -timeLimit abc
refused "arkwarden: -timeLimit takes a whole number of minutes from 1 to 31, not '-1'" outpost_mp.lvl -timeLimit -1
refused "arkwarden: -scoreLimit takes a whole number of points from 1 to 511, not '512'" outpost_mp.lvl -scoreLimit 512
refused "arkwarden: -join applies to a multiplayer level named before it (arkwarden outpost_mp.lvl -join [code])" -join

"$program" outpost.lvl -join > "$root/out.txt" 2> "$root/err.txt" &
pid=$!
tries=0
# The outpost is loaded and played: the in-game state's entry on the console.
until grep -q "iFPS->" "$root/out.txt" && grep -q "World loading" "$root/out.txt"; do
  tries=$((tries + 1))
  if [ $tries -gt 3000 ] || ! kill -0 $pid 2>/dev/null; then
    fail "outpost.lvl -join: the outpost was not loaded"
  fi
  sleep 0.1
done
kill -TERM $pid
wait $pid
status=$?
pid=""
[ $status -eq 0 ] || fail "outpost.lvl -join: status $status"
grep -qF -- "-join applies to a multiplayer level only (outpost_mp.lvl); outpost.lvl is played without it" \
  "$root/err.txt" || fail "outpost.lvl -join: the option is not said not to apply"
echo "a level not found is named with the levels there are; a recorded run that cannot be played, a number out of" \
  "its range and a match option without a multiplayer level are refused, saying why; a match option after a" \
  "campaign level is told of"
