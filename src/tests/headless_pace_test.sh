#!/bin/sh
# Runs arkwarden headless for two seconds after its first frame and checks that
# its frames are paced: the frame-time warning for frames under a millisecond
# appears at most a few times, and the run uses well under one core (at most
# three quarters of one) instead of spinning.
#   headless_pace_test.sh <program>
set -u
program=$1
. "$(dirname "$0")/headless_run.sh"
export XDG_DATA_HOME="$home" ARKWARDEN_DATA="$home"
unset ARKWARDEN_HEADLESS_RATE
# Mesa's software rasteriser draws on the program's own thread: with a worker
# thread a core, its workers' wake-ups cost more than the drawing on a machine
# of many idle cores (some 1.3 cores for the demo scene on 15, 0.35 on one
# thread), which would hide what this measures, the program's own pacing.
export LP_NUM_THREADS=0

# Processor time of the process so far, in clock ticks (user and system).
ticks() {
  # The program's name (field 2) has no spaces: fields count from it.
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

"$program" > "$home/out.txt" 2>&1 &
pid=$!
wait_for_first_frame "$home/out.txt"
start=$(ticks $pid)
warnings=$(grep -c "SHOULD NOT ENTER HERE" "$home/out.txt")
sleep 2
used=$(( $(ticks $pid) - start ))
warnings=$(( $(grep -c "SHOULD NOT ENTER HERE" "$home/out.txt") - warnings ))
kill -TERM $pid
wait $pid
status=$?
pid=
per_second=$(getconf CLK_TCK)
echo "two seconds headless: $warnings short-frame lines, $used of $((2 * per_second)) ticks of one core"
if [ $status -ne 0 ]; then
  cat "$home/out.txt"
  echo "exit status $status"
  exit 1
fi
if [ "$warnings" -gt 3 ]; then
  echo "frames are not paced: $warnings frames under a millisecond"
  exit 1
fi
if [ "$used" -gt $((3 * per_second / 2)) ]; then
  echo "the run used more than three quarters of a core"
  exit 1
fi
