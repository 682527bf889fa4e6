#!/bin/sh
# arkwarden --help prints its options and ends with status 0 without starting;
# an option it does not know is named on standard error, with status 1.
#   help_test.sh <program>
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home" ARKWARDEN_DATA="$home" ARKWARDEN_HEADLESS=1

out=$("$program" --help 2>"$home/err.txt")
status=$?
[ $status -eq 0 ] || { echo "--help ended with status $status"; cat "$home/err.txt"; exit 1; }
# Every variable of the README's table that the program reads (ARKWARDEN_JOBS
# is the build commands').
readme=$(dirname "$0")/../../README.md
variables=$(sed -n 's/^| `\([A-Z_]*\)[`=].*/\1/p' "$readme" | grep -vx ARKWARDEN_JOBS)
[ -n "$variables" ] || { echo "no variable found in $readme"; exit 1; }
for named in -join -timeLimit -scoreLimit -startHomeMacro -startDataMacro $variables TMPDIR; do
  printf '%s\n' "$out" | grep -qF -- "$named" || { echo "--help does not name $named:"; printf '%s\n' "$out"; exit 1; }
done
[ ! -e "$home/arkwarden" ] || { echo "--help started the program (it made its home folder)"; exit 1; }

"$program" range.lvl -bogus >"$home/out.txt" 2>"$home/err.txt"
status=$?
[ $status -eq 1 ] || { echo "an unknown option ended with status $status"; cat "$home/out.txt" "$home/err.txt"; exit 1; }
grep -qF -- "unknown option '-bogus'" "$home/err.txt" || { echo "the refusal does not name the option:"; cat "$home/err.txt"; exit 1; }
echo "--help prints the options; an unknown option is refused by name"
