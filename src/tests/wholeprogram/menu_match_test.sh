#!/bin/sh
# Two arkwarden programs headless on loopback meet in a local match through
# the menus, each started without a level and driven by its recorded macro
# (macros/front_host.txt and front_join.txt): the host takes Multiplayer,
# Host and the duel, which opens the match on the outpost with the match
# secret (here the configured one, whose join code the joiner's macro
# types); the joining program has no secret of its own: it takes
# Multiplayer, types the code into the code input and joins, finds the host
# by loopback broadcast, proves the code's secret, loads the match's world
# and plays. Every program ends with status 0 on SIGTERM; one given a
# mistyped code after -join does not start (status 1) and says why.
#   menu_match_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"

start host ARKWARDEN_MP_SECRET=front-door ARKWARDEN_MP_BIND=0.0.0.0 ARKWARDEN_MP_PORT=0 -- \
  -startDataMacro macros/front_host.macro
host=$last
wait_for "$root/host.txt" "ASEvents/onEnteringMultiplayer - join code ready (21 characters)" 3000
open_port "$root/host.txt"

start client ARKWARDEN_MP_BROADCAST=127.255.255.255 ARKWARDEN_MP_PORT=$port -- \
  -startDataMacro macros/front_join.macro
client=$last
wait_for "$root/client.txt" "ASEvents/onJoinCustomGame" 3000
wait_for "$root/client.txt" "joining the first match found" 3000
wait_for "$root/host.txt" "local match: play begins" 3000
sanitized
# The secret and its code appear in no log.
if grep -a -q -e "front-door" -e "CSS6" "$root/host.txt" "$root/client.txt"; then
  fail "a log shows the match secret or its code"
fi
stop $client "the client"
stop $host "the host"
sanitized
# A failed start leaves a block of an unsymbolised system library behind
# (as every failed start does): leaks are not looked for in this one.
start mistyped "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" -- outpost_mp.lvl -join CSS6-YVKM-5NJ6-YVVJ-6
ended $last "the program given a mistyped code" 1
grep -a -q -F -- "-join: the join code is mistyped" "$root/mistyped.txt" ||
  fail "the program given a mistyped code did not say so"
sanitized
echo "the programs met in the outpost match through the menus"
