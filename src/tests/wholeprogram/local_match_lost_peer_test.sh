#!/bin/sh
# A local match whose peer vanishes (SIGKILL: no goodbye), two arkwarden
# programs headless on loopback: when the joining program goes, the host
# says so once it finds the peer's port closed (the network's answer to its
# next datagram) and keeps its match open, and a second program joins it
# and is deployed as the first was; when the host goes, the joining program
# says so and ends with status 1, as it has no menu to go back to.
#   local_match_lost_peer_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"
# The waits last up to the run's deadline, room for a busy machine. Both
# programs mostly draw frames that nothing reads (no macro plays here: the
# programs' clocks are the machine's, not a count of frames); ten frames a
# second still read and answer the link every tenth of a second, and spend
# a third of the processor time of thirty.
export ARKWARDEN_HEADLESS_RATE=10

secret=ARKWARDEN_MP_SECRET=lost-peer-secret
search=ARKWARDEN_MP_BROADCAST=127.255.255.255
start host "$secret" ARKWARDEN_MP_BIND=0.0.0.0 ARKWARDEN_MP_PORT=0 -- outpost_mp.lvl -timeLimit 30
host=$last
open_port "$root/host.txt"

start first "$secret" "$search" ARKWARDEN_MP_PORT="$port" -- outpost_mp.lvl -join
first=$last
wait_for "$root/host.txt" "DecodeConfirmRespawn - networkId 1"
kill -KILL "$first"
wait "$first" 2>/dev/null

wait_for "$root/host.txt" \
  "arkwarden: a player left the match or stopped answering (1 in it now): the match stays open for the next player"
kill -0 "$host" 2>/dev/null || fail "the host ended when its player went"

# The match is still open: a second program finds it, joins and is deployed.
# It ends by itself, through the program's whole teardown (a signal ends the
# others at once), where a shared library that the teardown unloads leaves
# 240 bytes that the leak checker cannot trace: its leak check is off, the
# other checks stay.
start second "$secret" "$search" ARKWARDEN_MP_PORT="$port" "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" -- \
  outpost_mp.lvl -join
second=$last
wait_for "$root/second.txt" "Received match settings"
wait_for "$root/second.txt" "Sending respawn request to host"
until [ "$(grep -a -c -F "DecodeConfirmRespawn - networkId" "$root/host.txt")" -ge 2 ]; do
  [ "$(date +%s)" -gt "$deadline" ] && fail "the host never deployed the second player"
  sleep 0.1
done

kill -KILL "$host"
wait "$host" 2>/dev/null
wait_for "$root/second.txt" "arkwarden: the match's host left or stopped answering: leaving the match"
ended "$second" "the second player" 1
grep -a -q -F "a player left the match" "$root/second.txt" && fail "the joining program spoke as a host"
sanitized
echo "the host kept its match open when its player vanished; the player whose host vanished ended with status 1"
