#!/bin/sh
# Two programs started as a player starts them meet in a local match
# through the menus (as menu_match_test.sh does); once play begins the
# host's program is ended as a closed window ends it (SIGTERM). The host
# tells its peer it leaves: the joiner is back on the Multiplayer page,
# which says why, long before the link's time-out, and goes on (status 0
# on SIGTERM). Run in a network of its own (private_network.sh).
#   menu_match_host_leaves_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"

start host ARKWARDEN_MP_SECRET=front-door -- -startDataMacro macros/front_host.macro
host=$last
wait_for "$root/host.txt" "ASEvents/onEnteringMultiplayer - join code ready (21 characters)"
start client -- -startDataMacro macros/front_join.macro
client=$last
wait_for "$root/client.txt" "joining the first match found"
wait_for "$root/host.txt" "local match: play begins"
sanitized
stop $host "the host"
grep -a -q -F "Sending disconnected" "$root/host.txt" || fail "the closing host did not tell its peer it leaves"
wait_for "$root/client.txt" "ASEvents/onEnteringMultiplayer - status: the match's host left"
grep -a -q -F "wlan_iphone TIMEOUT" "$root/client.txt" && fail "the joiner waited out the link's time-out"
running "$client" || fail "the joiner ended when its host left"
stop $client "the client"
sanitized
echo "the host that closed told its peer, which went back to the multiplayer page and said why"
