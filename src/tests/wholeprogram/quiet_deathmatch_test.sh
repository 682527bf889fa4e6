#!/bin/sh
# The recorded deathmatch of local_deathmatch_test.sh played with the console
# off, by two programs started as a player starts them (no link setting; the
# match secret that the host's page would show): what each prints on
# standard output is what the README says a player sees there, "First frame
# drawn" once, and on standard error nothing went wrong (the host is told
# that the client left, as the test stops it first). Run in a network of its own
# (private_network.sh), where the programs take the link's default port and
# the search finds the host on this machine. With the console off the match
# is seen through the joiner's save: the profile is saved once at the start
# and again as the match's result comes, which moves the first save aside as
# its backup.
#   quiet_deathmatch_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"
unset ARKWARDEN_CONSOLE

# Standard error apart, in <name>.err.
errors_apart=1

secret=ARKWARDEN_MP_SECRET=loopback-deathmatch-secret
start host "$secret" -- outpost_mp.lvl -timeLimit 2 -scoreLimit 1 -startDataMacro macros/duel_host.macro
host=$last
# The client's search goes on until the host's match opens.
wait_for "$root/host.txt" "First frame drawn"
start client "$secret" -- outpost_mp.lvl -join -startDataMacro macros/duel_client.macro
client=$last

saved="$root/client/arkwarden/backupSaveFile.dat"
until [ -f "$saved" ]; do
  running "$client" || fail "the client ended before the match's result was saved"
  running "$host" || fail "the host ended before the match's result was saved"
  [ "$(date +%s)" -gt "$deadline" ] && fail "the client never saved the match's result"
  sleep 0.5
done
stop $client "the client"
stop $host "the host"
if grep -a -q -e "ERROR: AddressSanitizer" -e "runtime error:" -e "ERROR: LeakSanitizer" "$root"/*.err; then
  cat "$root"/*.err
  fail "a sanitizer reported an error"
fi

said=""
for side in host client; do
  drawn=$(grep -a -c -x "First frame drawn" "$root/$side.txt")
  other=$(grep -a -v -x -e "First frame drawn" -e "" "$root/$side.txt")
  [ "$drawn" -eq 1 ] || said="$said
the $side printed \"First frame drawn\" $drawn times"
  [ -z "$other" ] || said="$said
the $side printed:
$other"
  errors=$(grep -a -v -x -e "" -e "arkwarden: a player left the match or stopped answering (1 in it now): the match stays open for the next player" "$root/$side.err")
  [ -z "$errors" ] || said="$said
the $side said on standard error:
$errors"
done
[ -z "$said" ] || fail "with the console off the match printed more than a player should see:$said"
echo "with the console off both programs printed only their first frame's line through the match"
