#!/bin/sh
# Starts arkwarden, asks it to end with SIGTERM once its frames run, and checks
# that it ended with status 0 and wrote properties.bin to its home folder.
#   close_test.sh <arkwarden> headless|window
set -u
program=$1
mode=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home" ARKWARDEN_DATA="$home"
if [ "$mode" = headless ]; then
  export ARKWARDEN_HEADLESS=1
else
  unset ARKWARDEN_HEADLESS
  # The display libraries under SDL keep memory until the process ends.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
fi

"$program" one "two three" > "$home/out.txt" 2>&1 &
pid=$!
tries=0
until grep -q "HEIGHT 1=" "$home/out.txt"; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
    kill -KILL $pid 2>/dev/null
    cat "$home/out.txt"
    echo "arkwarden did not start"
    exit 1
  fi
  sleep 0.1
done
sleep 1
kill -TERM $pid
wait $pid
status=$?
cat "$home/out.txt"
if [ $status -ne 0 ]; then
  echo "exit status $status"
  exit 1
fi
if [ "$mode" = window ] && grep -q "No window" "$home/out.txt"; then
  echo "no window was made"
  exit 1
fi
grep -q "^session.argv string .*;one;two three;$" "$home/arkwarden/properties.bin" || {
  echo "properties.bin is missing or incomplete"
  exit 1
}
