#!/bin/sh
# Runs arkwarden headless twice until its first frame: with ARKWARDEN_CONSOLE=1
# the framework console writes "consoleOutput.txt" in the home folder and the
# same lines on standard output; without it the console stays silent and no
# such file is written.
#   console_test.sh <program>
set -u
program=$1
. "$(dirname "$0")/headless_run.sh"
unset ARKWARDEN_CONSOLE

# run <folder>: the program with that home and data folder, until its first
# frame, then SIGTERM; its output in <folder>/out.txt.
run() {
  mkdir -p "$1"
  XDG_DATA_HOME="$1" ARKWARDEN_DATA="$1" "$program" > "$1/out.txt" 2>&1 &
  pid=$!
  wait_for_first_frame "$1/out.txt"
  kill -TERM $pid
  wait $pid
  status=$?
  pid=
  if [ $status -ne 0 ]; then
    cat "$1/out.txt"
    echo "exit status $status"
    exit 1
  fi
}

ARKWARDEN_CONSOLE=1 run "$home/on"
file="$home/on/arkwarden/consoleOutput.txt"
[ -s "$file" ] || { echo "ARKWARDEN_CONSOLE=1 wrote no console file"; exit 1; }
# Its first line with text (the start-up's steps begin with a line feed).
line=$(grep -m 1 . "$file")
grep -qF -- "$line" "$home/on/out.txt" || {
  echo "the console's first line is not on standard output: $line"
  exit 1
}

run "$home/off"
# Without a sound device the audio engine says so in one line; the sound
# library's own lines stay off the output.
! grep -q '^ALSA lib' "$home/on/out.txt" || { grep '^ALSA lib' "$home/on/out.txt"; echo "the sound library's lines reached the output"; exit 1; }
[ ! -e "$home/off/arkwarden/consoleOutput.txt" ] || { echo "the console wrote its file without ARKWARDEN_CONSOLE"; exit 1; }
! grep -qF -- "$line" "$home/off/out.txt" || { echo "the console printed without ARKWARDEN_CONSOLE: $line"; exit 1; }
echo "the console speaks with ARKWARDEN_CONSOLE=1 only: $line"
