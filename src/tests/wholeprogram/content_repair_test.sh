#!/bin/sh
# The build's check of the made content, as each build runs it
# (arkwarden_makecontent --repair): a missing data folder is made; an
# archive cut short (data_3 to 200,000 bytes) or removed, or the archives'
# record removed, is made again, whole as its record says; a whole folder is
# left as it is, every file untouched, and nothing is said.
#   content_repair_test.sh <arkwarden_makecontent> <sources>
set -u
tool=$1
sources=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
data="$root/data"
share="$root/share"

fail() {
  [ -f "$root/out.txt" ] && cat "$root/out.txt" "$root/err.txt"
  echo "$1"
  exit 1
}
repair() {
  "$tool" --repair "$sources" "$data" "$share" > "$root/out.txt" 2> "$root/err.txt" || fail "$1: the check failed"
}
size() { wc -c < "$1" | tr -d ' '; }
listed() { sed -n "s/^$1 \([0-9]*\) .*/\1/p" "$data/archives.sum"; }

repair "a missing folder"
[ -f "$data/data_3" ] && [ -f "$data/archives.sum" ] || fail "a missing folder was not made"
grep -q "making it again" "$root/out.txt" || fail "the making of a missing folder was not said"
whole=$(listed data_3)
[ "$(size "$data/data_3")" = "$whole" ] || fail "data_3 is not as its record says"

# Whole: nothing said, nothing written.
touch -d '2001-01-01 00:00' "$data"/data_* "$data/archives.sum"
before=$(ls -l --time-style=+%s "$data")
repair "a whole folder"
[ ! -s "$root/out.txt" ] || fail "the check of a whole folder said something"
[ "$before" = "$(ls -l --time-style=+%s "$data")" ] || fail "the check of a whole folder wrote to it"

truncate -s 200000 "$data/data_3"
repair "a cut archive"
grep -qF "$data/data_3" "$root/out.txt" || fail "the cut archive was not named"
[ "$(size "$data/data_3")" = "$whole" ] || fail "the cut archive was not made again"

rm "$data/data_5"
repair "a removed archive"
[ -f "$data/data_5" ] || fail "the removed archive was not made again"

rm "$data/archives.sum"
repair "a removed record"
[ -f "$data/archives.sum" ] || fail "the removed record was not made again"
repair "the folder made again"
[ ! -s "$root/out.txt" ] || fail "the folder made again is not whole"
echo "the build's check makes a missing or damaged data folder again and leaves a whole one alone"
