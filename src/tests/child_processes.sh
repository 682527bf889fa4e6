# Sourced by the process tests' shell helpers: whether a program they started
# still runs, and ending it without ending another process that was given its
# number. A child that ended and was waited for gives its number back, and on
# a busy machine numbers come round again within minutes (pid_max is often
# 32768), so a number kept from an earlier start may by now name any process.

# stat_field <pid> <n>: field n of the process's /proc/<pid>/stat, counted
# after its command name, which may hold spaces and parentheses (1 is its
# state, 2 its parent); nothing once the process is gone.
stat_field() {
  sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk -v n="$2" '{ print $n }'
}

# running <pid>: the process has not ended (a child that ended and was not
# waited for yet is a zombie, which kill -0 still finds).
running() {
  case "$(stat_field "$1" 1)" in
    '' | Z) return 1 ;;
  esac
}

# our_child <pid>: that process is a child of this shell ($$ names the shell
# in its subshells too).
our_child() {
  [ "$(stat_field "$1" 2)" = "$$" ]
}

# kill_child <pid>: SIGKILL to that process, only while it is still our child.
kill_child() {
  if our_child "$1"; then
    kill -KILL "$1" 2>/dev/null
  fi
  return 0
}
