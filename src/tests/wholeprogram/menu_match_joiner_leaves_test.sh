#!/bin/sh
# Two programs started as a player starts them meet in a local match
# through the menus (as menu_match_test.sh does); the joiner's player then
# leaves through the match's menu (macros/front_join_leaves.txt: Escape,
# then Leave match) and is back on the Multiplayer page, its program going
# on. Its host, whose only other player that was, tells of the player who
# left and keeps its match open for the next one, in the level: it does not
# go back to the Multiplayer page, and it goes on. Run in a network of its
# own (private_network.sh).
#   menu_match_joiner_leaves_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"

start host ARKWARDEN_MP_SECRET=front-door -- -startDataMacro macros/front_host.macro
host=$last
wait_for "$root/host.txt" "ASEvents/onEnteringMultiplayer - join code ready (21 characters)"
start client -- -startDataMacro macros/front_join_leaves.macro
client=$last
wait_for "$root/client.txt" "joining the first match found"
wait_for "$root/host.txt" "local match: play begins"
sanitized
back_on_multiplayer_page client
grep -a -q -F "Sending disconnected" "$root/client.txt" || fail "the leaving joiner did not tell its host it leaves"
wait_for "$root/host.txt" "local match: a player left (1 in the match): the match stays open"
grep -a -q -F "wlan_iphone TIMEOUT" "$root/host.txt" && fail "the host waited out the link's time-out"
sanitized
running "$host" || fail "the host ended when its player left"
[ "$(grep -a -c -F -- "ASEvents/onEnteringMultiplayer - rank" "$root/host.txt")" -eq 1 ] ||
  fail "the host left its open match"
stop $client "the client"
stop $host "the host"
sanitized
echo "the joiner left through the match's menu for the multiplayer page; its host kept the match open"
