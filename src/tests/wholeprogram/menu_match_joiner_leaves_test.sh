#!/bin/sh
# Two programs started as a player starts them meet in a local match
# through the menus (as menu_match_test.sh does); the joiner's player waits
# until the duel is tied at its time limit, then leaves through the match's
# menu (macros/front_join_leaves.txt: Escape, then Leave match) and is back
# on the Multiplayer page, its program going on. Its host, whose only other
# player that was, is left the only one ranked: the lead is no longer tied,
# and the leave decides the duel for the host's player, which wins it.
# Standard error, the results page (Victory, its row without a kill and the
# experience of the win) and the log's match result say the same, the host
# named by its slot ("Player 1"); the host keeps its match open for the
# next one, in the level: it does not go back to the Multiplayer page. Ended
# by SIGTERM and started again on its home, the host's Multiplayer page
# shows the rank and experience that it won. Run in a network of its own
# (private_network.sh).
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
said="that ends the match: Victory; it stays open for the next player"
wait_for "$root/host.txt" "local match: a player left (1 in the match): $said"
grep -a -q -F "arkwarden: a player left the match or stopped answering (1 in it now): $said" "$root/host.txt" ||
  fail "the host's standard error does not say how the leave ended the match"
tie=$(grep -a -n -F "Tied at the time limit: the next kill wins." "$root/host.txt" | head -n 1 | cut -d: -f1)
left=$(grep -a -n -F "local match: a player left" "$root/host.txt" | head -n 1 | cut -d: -f1)
[ -n "$tie" ] && [ "$tie" -lt "$left" ] || fail "the duel was not tied at its time limit before the joiner left"
grep -a -q -F "wlan_iphone TIMEOUT" "$root/host.txt" && fail "the host waited out the link's time-out"
until grep -a -q -E "end-of-match results: (won|not won)" "$root/host.txt"; do
  [ "$(date +%s)" -gt "$deadline" ] && fail "the host never showed the results page"
  sleep 0.1
done
grep -a -q -F "end-of-match results: won" "$root/host.txt" || fail "the host's page does not say it won"
row=$(grep -a -o "end-of-match results: row .*" "$root/host.txt" | head -n 1)
echo "$row" | grep -q "kills 0 deaths 0 xp [1-9][0-9]* (you)$" || fail "the host's row is not the win's: $row"
xp=$(echo "$row" | grep -o "xp [0-9]*" | grep -o "[0-9]*$")
grep -a -q -E "match result: player 0 Player 1 kills 0 deaths 0 score $xp winner" "$root/host.txt" ||
  fail "the host's log does not end the match as its page does: $(grep -a -o "match result: .*" "$root/host.txt")"
sanitized
running "$host" || fail "the host ended when its player left"
[ "$(grep -a -c -F -- "ASEvents/onEnteringMultiplayer - rank" "$root/host.txt")" -eq 1 ] ||
  fail "the host left its open match"
stop $client "the client"
stop $host "the host"
sanitized

# The host kept what it won: started again on its home, its page counts it
# (ranks.txt: rank 2 from 500 experience).
mv "$root/host.txt" "$root/host_match.txt"
start host -- -startDataMacro macros/front_rank.macro
host=$last
wait_for "$root/host.txt" "ASEvents/onEnteringMultiplayer - rank "
again=$(grep -a -o "ASEvents/onEnteringMultiplayer - rank [0-9]*, -*[0-9]* XP" "$root/host.txt" | head -n 1)
[ "$xp" -ge 500 ] && [ "$again" = "ASEvents/onEnteringMultiplayer - rank 2, $xp XP" ] ||
  fail "the restarted host lost what it won ($xp XP): $again"
stop $host "the restarted host"
sanitized
echo "the joiner left the tied duel through the match's menu; its host won it, kept the match open and kept the win: $again"
