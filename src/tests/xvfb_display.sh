# Sourced by the process tests' scripts that play in a window on a display of
# their own, after child_processes.sh (running).

# start_xvfb <folder> <seconds> <Xvfb arguments...>: starts Xvfb with those
# arguments on a free display (Xvfb picks its number and writes it to fd 3,
# kept in <folder>/display), sets xvfb to its process number and exports
# DISPLAY once the number has come; says why and returns 1 when Xvfb ends, or
# has not given one after that many seconds (a deadline for one that hangs).
start_xvfb() {
  folder=$1
  seconds=$2
  shift 2
  Xvfb -displayfd 3 "$@" -nolisten tcp 3> "$folder/display" 2> "$folder/xvfb.txt" &
  xvfb=$!
  started=$(date +%s)
  until [ -s "$folder/display" ]; do
    if [ $(($(date +%s) - started)) -gt "$seconds" ] || ! running $xvfb; then
      cat "$folder/xvfb.txt"
      echo "Xvfb did not start"
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(cat "$folder/display")"
}
