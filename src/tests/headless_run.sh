# Sourced by the process tests that run arkwarden headless: a home folder of
# their own, $home, removed at the end (with the program, $pid once started,
# killed if it still runs), and wait_for_first_frame.
. "$(dirname "$0")/child_processes.sh"
home=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill_child $pid; rm -rf "$home"' EXIT
export ARKWARDEN_HEADLESS=1

# wait_for_first_frame <output file>: waits until the program started as $pid
# has said "First frame drawn" in that file; when it ends first, or has said
# nothing within a minute, it is killed and the test fails with its output.
wait_for_first_frame() {
  tries=0
  # The file may not be there yet: the program's job makes it once it runs.
  until grep -q "^First frame drawn" "$1" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
      kill_child $pid
      pid=
      cat "$1"
      echo "arkwarden drew no frame"
      exit 1
    fi
    sleep 0.1
  done
}
