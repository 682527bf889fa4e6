#!/bin/sh
# Runs a test program's tests twice over in one process (--gtest_repeat=2),
# and two such processes side by side: tests that leave process-wide state
# behind, or share a fixed file with a second copy, fail here.
#   twice_side_by_side_test.sh <test program> <gtest filter>
set -u
program=$1
filter=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$program" --gtest_filter="$filter" --gtest_repeat=2 > "$out/1.txt" 2>&1 &
first=$!
"$program" --gtest_filter="$filter" --gtest_repeat=2 > "$out/2.txt" 2>&1 &
second=$!
wait $first
status1=$?
wait $second
status2=$?
for run in 1 2; do
  eval status=\$status$run
  if [ "$status" -ne 0 ]; then
    cat "$out/$run.txt"
    echo "copy $run of $(basename "$program") ($filter) ended with status $status"
    exit 1
  fi
done
grep -q 'Repeating all tests (iteration 2)' "$out/1.txt" || { cat "$out/1.txt"; echo "no second iteration ran"; exit 1; }
echo "$(basename "$program") ($filter) passes twice over, side by side with a second copy"
