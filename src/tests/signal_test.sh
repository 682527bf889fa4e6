#!/bin/sh
# Starts arkwarden headless 20 times, lets it draw for a second after its first
# frame and sends it SIGINT: each run must end, with status 0, having spent
# little processor time after the signal (two seconds of it, a hundred
# times what an end takes; a run held up by queued frames, or one that lost
# the signal and goes on drawing, spends that soon). Processor time, not
# the clock: a busy machine stretches the end's wall time many times over,
# not the work it does. A run that spends none and never ends (a hang) fails
# after five minutes.
# Every other run draws unpaced (as many frames as the machine can), the other
# runs at the default frame rate; the last unpaced run draws for ten seconds
# first, long enough for frames left queued in the rasteriser to hold up the
# end for far longer than that.
#   signal_test.sh <program>
set -u
program=$1
. "$(dirname "$0")/headless_run.sh"
export XDG_DATA_HOME="$home" ARKWARDEN_DATA="$home"
# The end of the run is timed, not the sanitizer's leak check after it (the
# close test checks a headless run for leaks).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

per_second=$(getconf CLK_TCK)
run=1
while [ $run -le 20 ]; do
  if [ $((run % 2)) -eq 1 ]; then rate=0; else rate=60; fi
  # A shell script's background jobs start with SIGINT ignored: the program
  # starts with it at its default, as from a terminal.
  # Each run writes a file of its own: the background job truncates its file
  # only once it runs, and a busy machine may let the wait below read the last
  # run's "First frame drawn" first, and signal a program not yet started.
  out="$home/out$run.txt"
  ARKWARDEN_HEADLESS_RATE=$rate env --default-signal=INT "$program" > "$out" 2>&1 &
  pid=$!
  wait_for_first_frame "$out"
  if [ $run -eq 19 ]; then sleep 10; else sleep 1; fi
  # Processor time of the process (all its threads), in clock ticks.
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  kill -INT $pid
  started=$(date +%s)
  while kill -0 $pid 2>/dev/null && [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
    spent=$(( $(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo "$before") - before ))
    if [ $spent -gt $((2 * per_second)) ]; then
      echo "run $run (frame rate $rate): still running after two seconds of processor time since SIGINT"
      exit 1
    fi
    if [ $(($(date +%s) - started)) -gt 300 ]; then
      echo "run $run (frame rate $rate): still running five minutes after SIGINT"
      exit 1
    fi
    sleep 0.05
  done
  wait $pid
  status=$?
  pid=
  if [ $status -ne 0 ]; then
    cat "$out"
    echo "run $run (frame rate $rate): exit status $status"
    exit 1
  fi
  run=$((run + 1))
done
echo "20 runs ended after SIGINT"
