#!/bin/sh
# Starts arkwarden headless on the data folder the build made (the game's
# content beside the engine's data) and reads its console: the machine's
# states enter one by one ("iFPS->" per entry) from the logo through the
# preloading state to the main menu (3 entries), or, with a level named, to
# loading and gameplay (4), a campaign mission as any other level; no more
# follow, and SIGTERM ends the run with status 0. The test word "sp" starts as without a word. A level that does not exist ends the start with a failure.
#   content_start_test.sh [--window] <arkwarden> <data folder>
#   content_start_test.sh --installed <build folder>
# The second form installs the build into a temporary prefix and runs the
# installed program, which finds its data folder from its own location.
# --window runs in a window (under xvfb-run) instead of off-screen.
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
headless=1
if [ "$1" = --window ]; then
  headless=0
  # The display libraries under SDL keep memory until the process ends.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  shift
fi
if [ "$1" = --installed ]; then
  cmake --install "$2" --prefix "$home/prefix" > "$home/install.txt" 2>&1 || { cat "$home/install.txt"; exit 1; }
  for file in share/applications/arkwarden.desktop share/icons/hicolor/64x64/apps/arkwarden.png \
      share/arkwarden/data_5 share/arkwarden/DefaultEffects.bsdb; do
    [ -f "$home/prefix/$file" ] || { echo "the installation lacks $file"; exit 1; }
  done
  program="$home/prefix/bin/arkwarden"
  unset ARKWARDEN_DATA
else
  program=$1
  export ARKWARDEN_DATA="$2"
fi
export XDG_DATA_HOME="$home" ARKWARDEN_CONSOLE=1
if [ $headless -eq 1 ]; then
  export ARKWARDEN_HEADLESS=1
else
  unset ARKWARDEN_HEADLESS
fi

entries() { grep -o "iFPS->" "$1" | wc -l; }

# run <expected entries> [launch words]
runs=0
run() {
  expected=$1
  shift
  # A file of its own: the loop below must not count the last run's entries
  # before this run's program has opened its output.
  runs=$((runs + 1))
  out="$home/out$runs.txt"
  : > "$out"
  "$program" "$@" > "$out" 2>&1 &
  pid=$!
  tries=0
  until [ "$(entries "$out")" -ge "$expected" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
      kill -KILL $pid 2>/dev/null
      cat "$out"
      echo "the states did not reach entry $expected"
      exit 1
    fi
    sleep 0.1
  done
  # The state reached holds.
  sleep 1
  kill -TERM $pid
  wait $pid
  status=$?
  if [ $status -ne 0 ] || [ "$(entries "$out")" -ne "$expected" ] || grep -q "showing the demo scene" "$out"; then
    cat "$out"
    echo "exit status $status after $(entries "$out") entries (expected $expected)"
    exit 1
  fi
  if [ $headless -eq 0 ] && grep -q "No window" "$out"; then
    cat "$out"
    echo "no window was made"
    exit 1
  fi
}

run 3
# The firing range is no campaign mission: the game starts once it is loaded.
run 4 range.lvl
# The outpost, the campaign's first mission, named on the command line,
# starts as the range does: no loading page waits for a tap.
run 4 outpost.lvl
# A test run's word: its loads run inside the start-up (over the campaign the
# in-game state holds), then the states start as without it.
run 3 sp

# A level that does not exist: the start fails. Mesa's driver, unloaded by
# then, keeps a block the leak check cannot place.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$program" nosuchlevel > "$home/out.txt" 2> "$home/err.txt"
status=$?
if [ $status -eq 0 ] || ! grep -q "^Invalid Arguments$" "$home/err.txt"; then
  cat "$home/out.txt" "$home/err.txt"
  echo "a missing level started with status $status"
  exit 1
fi
echo "the game's states started as the content leads them"
