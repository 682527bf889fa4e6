#!/bin/sh
# A program started as a player starts it hosts a local match through the
# menus and nobody joins. While its player waits in the level for a second
# one, the frames between matches keep the menus it opens: Escape puts up
# the match's menu, whose Leave match closes the hosted match and takes the
# program back to the Multiplayer page; the match lobby, which the content
# does not have, is asked for once. Run in a network of its own
# (private_network.sh).
#   menu_host_alone_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"

start host ARKWARDEN_MP_SECRET=front-door -- -startDataMacro macros/front_host_alone.macro
host=$last
wait_for "$root/host.txt" "local match: waiting for a second player"
back_on_multiplayer_page host
sanitized
lobbies=$(grep -a -c -F "Gameplay::OpenMatchLobby - the content has no menu" "$root/host.txt")
[ "$lobbies" -eq 1 ] || fail "the missing match lobby was asked for $lobbies times, not once"
running "$host" || fail "the host ended after leaving its match"
stop $host "the host"
sanitized
echo "the lone host left its match through the match's menu for the multiplayer page"
