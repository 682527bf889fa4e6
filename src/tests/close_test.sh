#!/bin/sh
# Starts arkwarden (or a command that ends by running it, such as scripts/run.sh),
# waits until it has drawn its first frame, asks it to end with SIGTERM, and
# checks that it ended with status 0 and wrote properties.bin to its home folder.
#   close_test.sh headless|window <seconds until the first frame> <command> [arguments]
set -u
mode=$1
seconds=$2
shift 2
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

"$@" one "two three" > "$home/out.txt" 2>&1 &
pid=$!
tries=0
until grep -q "^First frame drawn" "$home/out.txt"; do
  tries=$((tries + 1))
  if [ $tries -gt $((seconds * 10)) ] || ! kill -0 $pid 2>/dev/null; then
    kill -KILL $pid 2>/dev/null
    cat "$home/out.txt"
    echo "arkwarden drew no frame"
    exit 1
  fi
  sleep 0.1
done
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
