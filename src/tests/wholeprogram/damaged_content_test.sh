#!/bin/sh
# Starts arkwarden headless on copies of the data folder the build made, each
# damaged one way (an archive missing, an archive emptied, 4 KB of garbage
# over an archive's start, the archives' record damaged or missing): each run
# ends by itself with status 1, naming the file on standard error and on the
# console, and plays nothing. The undamaged copy starts the game.
#   damaged_content_test.sh <arkwarden> <data folder>
set -u
program=$1
source=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home" ARKWARDEN_CONSOLE=1 ARKWARDEN_HEADLESS=1 ARKWARDEN_AUDIO=null
# A sanitizer's report ends the run with a status of its own, so that status 1
# is the program's. A start that fails leaves a block of the GL driver's
# unreachable once the driver is unloaded (the failed launch of an unknown
# level does the same): the leak checker is off for these runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:exitcode=86"
data="$home/data"

fresh() {
  rm -rf "$data"
  cp -R "$source" "$data" || exit 1
}

# refused <what> <text of the message>: the program on the damaged copy.
runs=0
refused() {
  what=$1
  message=$2
  runs=$((runs + 1))
  out="$home/out$runs.txt"
  err="$home/err$runs.txt"
  ARKWARDEN_DATA="$data" "$program" range.lvl > "$out" 2> "$err" &
  pid=$!
  # It ends by itself; a generous deadline for a loaded machine.
  tries=0
  while kill -0 $pid 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 1200 ]; then
      kill -KILL $pid 2>/dev/null
      cat "$out" "$err"
      echo "$what: the program still runs after two minutes"
      exit 1
    fi
    sleep 0.1
  done
  wait $pid
  status=$?
  if [ $status -ne 1 ]; then
    cat "$out" "$err"
    echo "$what: exit status $status, not 1"
    exit 1
  fi
  for file in "$err" "$out"; do
    if ! grep -qF -- "$message" "$file"; then
      cat "$out" "$err"
      echo "$what: $(basename "$file") does not say \"$message\""
      exit 1
    fi
  done
  if grep -q "iFPS->\|showing the demo scene" "$out"; then
    cat "$out"
    echo "$what: the program went on to its states"
    exit 1
  fi
}

fresh
rm "$data/data_5"
refused "an archive missing" "$data/data_5 is missing"

fresh
: > "$data/data_6"
refused "an archive emptied" "$data/data_6 is damaged: it is 0 bytes long"

fresh
head -c 4096 /dev/urandom | dd of="$data/data_3" conv=notrunc status=none
refused "4 KB of garbage in an archive" "$data/data_3 is damaged: its checksum"

fresh
sed -i 's/^data_2 .*/data_2 272/' "$data/archives.sum"
refused "the record damaged" "$data/archives.sum is damaged: line 2"

fresh
rm "$data/archives.sum"
refused "the record missing" "$data/archives.sum is missing"

# The undamaged copy reaches the game's first state and ends on SIGTERM.
fresh
out="$home/whole.txt"
: > "$out"
ARKWARDEN_DATA="$data" "$program" > "$out" 2>&1 &
pid=$!
tries=0
until grep -q "iFPS->" "$out"; do
  tries=$((tries + 1))
  if [ $tries -gt 1200 ] || ! kill -0 $pid 2>/dev/null; then
    kill -KILL $pid 2>/dev/null
    cat "$out"
    echo "the undamaged copy did not start the game"
    exit 1
  fi
  sleep 0.1
done
kill -TERM $pid
wait $pid
status=$?
[ $status -eq 0 ] || { cat "$out"; echo "the undamaged copy ended with status $status"; exit 1; }
echo "each damaged data folder is refused by name with status 1; the whole one starts the game"
