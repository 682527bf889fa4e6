#!/bin/sh
# Runs a command on a virtual display of its own (Xvfb picks a free number)
# whose screen has the size given, which ARKWARDEN_TEST_SCREEN names to the
# command; the display goes when the command ends. Without Xvfb (package
# xvfb) it says so and ends with status 77, which the test reports as
# skipped.
#   xvfb_screen.sh <width>x<height> <command> <arguments...>
size=$1
shift
if ! command -v Xvfb > /dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (scripts/packages.txt names the package)"
  exit 77
fi
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.txt" &
xvfb=$!
trap 'kill $xvfb 2> /dev/null; wait $xvfb 2> /dev/null; rm -rf "$work"' EXIT
# Waits for the display's number, not for a time, with a deadline for an
# Xvfb that hangs (ten minutes: a busy machine starts it slowly).
started=$(date +%s)
until [ -s "$work/display" ]; do
  if ! kill -0 $xvfb 2> /dev/null || [ $(($(date +%s) - started)) -gt 600 ]; then
    cat "$work/xvfb.txt"
    echo "Xvfb did not start"
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
export ARKWARDEN_TEST_SCREEN="$size"
# The display libraries under SDL keep memory until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
"$@"
