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
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/child_processes.sh"
. "$here/xvfb_display.sh"
work=$(mktemp -d) || exit 1
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2> /dev/null; rm -rf "$work"' EXIT
# Ten minutes for it to start: a busy machine starts it slowly.
start_xvfb "$work" 600 -screen 0 "${size}x24" || exit 1
export ARKWARDEN_TEST_SCREEN="$size"
# The display libraries under SDL keep memory until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
"$@"
