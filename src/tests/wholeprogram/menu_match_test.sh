#!/bin/sh
# Two arkwarden programs headless on loopback meet in a local match through
# the menus and play it to its end, each started without a level and driven
# by its recorded macro (macros/front_host.txt and front_join.txt): the host
# takes Multiplayer, Host and the duel, which opens the match on the outpost
# with the match secret (here the configured one, whose join code the
# joiner's macro types); the joining program has no secret of its own: it
# takes Multiplayer, types the code into the code input and joins, finds the
# host by loopback broadcast, proves the code's secret, loads the match's
# world and plays. The joiner's player fires until the host's falls, which
# decides the duel (the joiner sees the host's player move, and the host's
# health falls with each hit it judges); each program then shows the
# results page, and the two
# pages agree on every row (in ranking order: kills, deaths, experience),
# each marking its own player's, the joiner's as the winner's, and both
# name both players (by the names the host gives by slot, "Player 1" and
# "Player 2", as neither chose one) with the
# same kills, deaths, score and winner. The joiner's
# Continue leaves the match for the multiplayer page, which shows the rank
# and experience the match raised; a restart of the joiner shows them
# again. Every program ends with status 0 on SIGTERM; one given a mistyped
# code after -join does not start (status 1) and says why.
# With "as-player" after them the two programs are started as a player
# starts them: no link setting (the host's secret only, which the macro's
# code needs), on the default port, the joiner finding the host by the
# search's default targets; run inside a network of its own
# (private_network.sh), so that nothing leaves this machine. That joiner
# (macros/front_join_late.txt) walks ahead once in the match, which the
# host sees, and fires only once the duel's clock has run out with nobody's
# kill: both programs say that the duel is tied at its time limit, and the
# next kill ends it for both.
#   menu_match_test.sh <arkwarden> <data folder> [as-player]
as_player=${3:-}
. "$(dirname "$0")/match_programs.sh"

if [ "$as_player" = as-player ]; then
  start host ARKWARDEN_MP_SECRET=front-door -- -startDataMacro macros/front_host.macro
else
  start host ARKWARDEN_MP_SECRET=front-door ARKWARDEN_MP_BIND=0.0.0.0 ARKWARDEN_MP_PORT=0 -- \
    -startDataMacro macros/front_host.macro
fi
host=$last
wait_for "$root/host.txt" "ASEvents/onEnteringMultiplayer - join code ready (21 characters)"
open_port "$root/host.txt"

if [ "$as_player" = as-player ]; then
  start client -- -startDataMacro macros/front_join_late.macro
else
  start client ARKWARDEN_MP_BROADCAST=127.255.255.255 ARKWARDEN_MP_PORT=$port -- \
    -startDataMacro macros/front_join.macro
fi
client=$last
wait_for "$root/client.txt" "ASEvents/onJoinCustomGame"
wait_for "$root/client.txt" "joining the first match found"
wait_for "$root/host.txt" "local match: play begins"
sanitized
# Until the joiner came in, the host waited in the level armed with its
# loadout's rounds, its HUD's objective saying that it waits for players.
begins=$(grep -a -n -m 1 -F "local match: play begins" "$root/host.txt" | cut -d: -f1)
waited=$(head -n "$begins" "$root/host.txt" | grep -a -e "HUD objective: " -e "local match: waiting for a second")
echo "$waited" | grep -q -F "HUD objective: Waiting for players" ||
  fail "the host's HUD did not say that it waits for players before the joiner came: $waited"
echo "$waited" | grep -q -E "local match: waiting for a second player, armed with [0-9]+ / [0-9]+ rounds" &&
  ! echo "$waited" | grep -q "armed with 0 / 0 " ||
  fail "the host did not wait armed with its loadout's rounds: $waited"

# The results pages, once the duel is decided: each program logs the rows
# its page was given, then the outcome.
outcome() {
  until grep -a -q -E "end-of-match results: (won|not won)" "$1"; do
    [ "$(date +%s)" -gt "$deadline" ] && fail "$(basename "$1") never showed the results page"
    sleep 0.1
  done
}
outcome "$root/host.txt"
outcome "$root/client.txt"
sanitized
# The joiner saw the host's player where the host's states put it, and
# moving (the host's macro steps ahead once play begins): its log says the
# place of the host's player (slot 0) each time it has gone a step.
# places_said <file> <slot>: how many places the log said for the slot's player
# before the results page (after it, the next match's respawns).
places_said() {
  awk '/end-of-match results: / { exit } { print }' "$1" | grep -a -o "player $2 stands at -*[0-9]* -*[0-9]*" |
    sort -u | wc -l
}
places=$(places_said "$root/client.txt" 0)
[ "$places" -ge 2 ] || fail "the joiner never saw the host's player move ($places places)"
if [ "$as_player" = as-player ]; then
  # The host saw the joiner's player walk; both said that the duel was tied
  # at its time limit before its kill ended it.
  joiner_places=$(places_said "$root/host.txt" 1)
  [ "$joiner_places" -ge 2 ] || fail "the host never saw the joiner's player move ($joiner_places places)"
  for file in "$root/host.txt" "$root/client.txt"; do
    tie=$(grep -a -n -F "Tied at the time limit: the next kill wins." "$file" | head -n 1 | cut -d: -f1)
    end=$(grep -a -n -E "end-of-match results: (won|not won)" "$file" | head -n 1 | cut -d: -f1)
    [ -n "$tie" ] && [ "$tie" -lt "$end" ] ||
      fail "$(basename "$file") did not say the tie at the time limit before the results"
  done
fi
# The host judged the joiner's hits on its player: its health fell with
# each, to nothing at the last.
healths=$(grep -a -o "hit: player 0 took [0-9.]* from player 1, health -*[0-9.]*" "$root/host.txt" |
  sed 's/.*health //')
[ -n "$healths" ] || fail "the joiner's shots never hurt the host's player"
echo "$healths" | awk 'NR > 1 && $1 >= last { bad = 1 } { last = $1 } END { exit bad || last > 0 }' ||
  fail "the host's health did not fall with each hit to nothing: $(echo $healths)"
# rows <file>: the rows the first results page was given, in ranking order,
# its own player's marked "(you)".
rows() {
  grep -a -o "end-of-match results: .*" "$1" | awk '/: (won|not won)$/ { exit } /: row / { print }'
}
hosts=$(rows "$root/host.txt")
clients=$(rows "$root/client.txt")
[ "$(echo "$hosts" | wc -l)" -eq 2 ] || fail "the host's results page has not the match's two rows: $hosts"
[ "$(echo "$hosts" | sed 's/ (you)//')" = "$(echo "$clients" | sed 's/ (you)//')" ] || fail "the results disagree:
host:
$hosts
client:
$clients"
host_own=$(echo "$hosts" | grep "(you)")
client_own=$(echo "$clients" | grep "(you)")
[ -n "$host_own" ] && [ -n "$client_own" ] && [ "$host_own" != "$client_own" ] ||
  fail "each page does not mark its own player's row: $hosts / $clients"
echo "$client_own" | grep -q "kills 1 deaths 0 xp [1-9][0-9]* (you)$" ||
  fail "the joiner's player did not win the duel by its kill: $client_own"
echo "$host_own" | grep -q "kills 0 deaths 1 " || fail "the host's player did not fall once: $host_own"
grep -a -q -F "end-of-match results: won" "$root/client.txt" || fail "the joiner's page does not say it won"
grep -a -q -F "end-of-match results: not won" "$root/host.txt" || fail "the host's page does not say it lost"
# Neither player chose a name (fresh profiles): the host names each by its
# slot, and each program names both so, the other's as its record reached it.
for file in "$root/host.txt" "$root/client.txt"; do
  for named in "player 0 Player 1 kills " "player 1 Player 2 kills "; do
    grep -a -q -F "match result: $named" "$file" || fail "$(basename "$file") does not name $named"
  done
done
# Both programs end the match alike: every player's name, kills, deaths,
# score and winner mark, the score being the experience its page shows.
ends() { grep -a -o "match result: player .*" "$1" | sort; }
host_end=$(ends "$root/host.txt")
client_end=$(ends "$root/client.txt")
[ "$(echo "$host_end" | wc -l)" -eq 2 ] && [ "$host_end" = "$client_end" ] || fail "the match ended differently:
host:
$host_end
client:
$client_end"
winner_score=$(echo "$host_end" | grep " winner$" | grep -o "score [0-9]*" | grep -o "[0-9]*$")
winner_xp=$(echo "$client_own" | grep -o "xp [0-9]*" | grep -o "[0-9]*$")
[ -n "$winner_score" ] && [ "$winner_score" = "$winner_xp" ] ||
  fail "the winner's score ($winner_score) is not the experience its page shows ($winner_xp)"

# Continue: the multiplayer page again (its second showing), with the rank
# and experience the match raised.
rank_lines() { grep -a -o "ASEvents/onEnteringMultiplayer - rank [0-9]*, -*[0-9]* XP" "$1"; }
until [ "$(rank_lines "$root/client.txt" | wc -l)" -ge 2 ]; do
  [ "$(date +%s)" -gt "$deadline" ] && fail "the joiner's Continue did not lead back to the multiplayer page"
  sleep 0.1
done
first=$(rank_lines "$root/client.txt" | sed -n 1p)
after=$(rank_lines "$root/client.txt" | sed -n 2p)
[ "$first" = "ASEvents/onEnteringMultiplayer - rank 1, 0 XP" ] || fail "a new player is not at the first rank: $first"
xp=$(echo "$after" | grep -o "[0-9]* XP$" | grep -o "^[0-9]*")
rank=$(echo "$after" | grep -o "rank [0-9]*" | grep -o "[0-9]*$")
# ranks.txt: the second rank from 500 experience, the third from 1100.
[ "$xp" -ge 500 ] && [ "$rank" -eq 2 ] || fail "the match's experience did not raise the rank: $after"
sanitized
stop $client "the client"

# A restart of the joiner in its home folder shows the same rank.
mv "$root/client.txt" "$root/client_match.txt"
start client -- -startDataMacro macros/front_rank.macro
client=$last
wait_for "$root/client.txt" "ASEvents/onEnteringMultiplayer - rank "
again=$(rank_lines "$root/client.txt" | sed -n 1p)
[ "$again" = "$after" ] || fail "the restart lost the rank: $again, not $after"
stop $client "the restarted client"
stop $host "the host"
sanitized
# The secret and its code appear in no log.
if grep -a -q -e "front-door" -e "CSS6" "$root"/*.txt; then
  fail "a log shows the match secret or its code"
fi
# A failed start leaves a block of an unsymbolised system library behind
# (as every failed start does): leaks are not looked for in this one.
start mistyped "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" -- outpost_mp.lvl -join CSS6-YVKM-5NJ6-YVVJ-6
ended $last "the program given a mistyped code" 1
grep -a -q -F -- "-join: the join code is mistyped" "$root/mistyped.txt" ||
  fail "the program given a mistyped code did not say so"
sanitized
echo "the programs played the outpost duel through the menus and agree on its result:"
echo "the host's player in $places places as the joiner saw it; the host's health after each hit: $(echo $healths)"
echo "$hosts"
echo "$host_end"
echo "the joiner's rank after it, kept across a restart: $after"
