#!/bin/sh
# A program started as a player starts it (no link setting) joins a local
# match through the menus by its code while no host plays: its search finds
# none, and after the search's time the program is back on the Multiplayer
# page, which says why, and goes on (status 0 on SIGTERM). Run in a network
# of its own (private_network.sh): the search's broadcast leaves nothing.
#   menu_join_no_host_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"

start client -- -startDataMacro macros/front_join.macro
client=$last
wait_for "$root/client.txt" "searching the local network for a match"
wait_for "$root/client.txt" "ASEvents/onEnteringMultiplayer - status: no match found on the local network"
sanitized
running "$client" || fail "the program ended after its join found no match"
stop $client "the client"
sanitized
echo "the join that found no match went back to the multiplayer page and said why"
