#!/bin/sh
# The process tests end only their own programs: kill_child ends a child of
# the test's shell that still runs, and leaves alone a process that is not
# one, as a number given again to another process after our child ended is.
. "$(dirname "$0")/child_processes.sh"
fail() {
  echo "$1"
  exit 1
}
# Not this shell's child: started by a shell that has ended since.
other=$(sh -c 'sleep 60 > /dev/null 2>&1 & echo $!')
running "$other" || fail "the other process did not start"
kill_child "$other"
sleep 0.2
if ! running "$other"; then
  fail "kill_child ended a process that is not the shell's child"
fi
kill -KILL "$other"
sleep 60 &
mine=$!
kill_child "$mine"
wait "$mine"
status=$?
[ $status -eq 137 ] || fail "kill_child left the shell's own child running (status $status)"
echo "kill_child ends the shell's own child and leaves another process alone"
