# Sourced by the process tests' shell helpers: ending a program they started
# without ending another process that was given its number. A child that
# ended and was waited for gives its number back, and on a busy machine
# numbers come round again within minutes (pid_max is often 32768), so a
# number kept from an earlier start may by now name any process.

# our_child <pid>: that process is a child of this shell ($$ names the shell
# in its subshells too).
our_child() {
  [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $2 }')" = "$$" ]
}

# kill_child <pid>: SIGKILL to that process, only while it is still our child.
kill_child() {
  if our_child "$1"; then
    kill -KILL "$1" 2>/dev/null
  fi
  return 0
}
