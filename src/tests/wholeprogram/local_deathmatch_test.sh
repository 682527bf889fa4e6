#!/bin/sh
# Two arkwarden programs headless on loopback play a deathmatch on the
# multiplayer outpost of the build's data folder to its end, each driven by
# its recorded macro: the host (with the match secret) opens it with a
# score limit of one kill, the client joins, play begins and both players
# stand at the map's spawn points, which all lie on one line through the
# map; the host's macro fires both ways along it at the client's player,
# whose macro only steps ahead (off a point the two may share) and stands,
# until it falls. The kill decides the match, and both programs log the same
# kills, deaths and winner: the host's player (slot 0) one kill and the
# winner, the client's (slot 1) one death. Over "clean" the client finds the
# host by a search on the loopback broadcast address; over "disturbed" it
# finds it through the tests' relay, which loses, duplicates and reorders
# datagrams, and must have done each. Every program ends with status 0 on
# SIGTERM.
#   local_deathmatch_test.sh <arkwarden> <data folder> clean|disturbed <loopback_relay>
. "$(dirname "$0")/match_programs.sh"
link=$3
relay_program=$4

secret=ARKWARDEN_MP_SECRET=loopback-deathmatch-secret
case $link in
  # The host hears broadcasts only on a socket bound to every address.
  clean) bind=0.0.0.0 ;;
  disturbed) bind=127.0.0.1 ;;
  *) echo "no link \"$link\""; exit 2 ;;
esac
start host "$secret" ARKWARDEN_MP_BIND=$bind ARKWARDEN_MP_PORT=0 -- outpost_mp.lvl -timeLimit 2 -scoreLimit 1 \
  -startDataMacro macros/duel_host.macro
host=$last
open_port "$root/host.txt"

if [ "$link" = disturbed ]; then
  # The client's search goes to the relay's address alone, and the relay
  # carries it, and all that follows, to the host and back.
  "$relay_program" "$port" 264 > "$root/relay.txt" 2>&1 &
  relay=$!
  pids="$pids $relay"
  until [ -n "$(head -n 1 "$root/relay.txt")" ]; do
    [ "$(date +%s)" -gt "$deadline" ] && fail "the relay named no port"
    sleep 0.1
  done
  search="ARKWARDEN_MP_BROADCAST=127.0.0.1 ARKWARDEN_MP_PORT=$(head -n 1 "$root/relay.txt")"
else
  search="ARKWARDEN_MP_BROADCAST=127.255.255.255 ARKWARDEN_MP_PORT=$port"
fi
# shellcheck disable=SC2086
start client "$secret" $search -- outpost_mp.lvl -join -startDataMacro macros/duel_client.macro
client=$last

wait_for "$root/host.txt" "local match: play begins"
# Where each side's output stands as play begins and as the match ends, and
# the seconds between: the lines said in play are counted against them.
lines_at() { wc -l < "$root/$1.txt"; }
play_began=$(date +%s)
host_from=$(lines_at host)
client_from=$(lines_at client)
# The match ends on both sides with one line per player.
wait_for "$root/host.txt" "match result: player 1 "
wait_for "$root/client.txt" "match result: player 1 "
play_seconds=$(($(date +%s) - play_began))
host_to=$(lines_at host)
client_to=$(lines_at client)
sanitized

# result <file>: the match's result as that program logged it, one line per
# player in slot order (a name may hold spaces), without the score. The host
# sends the state that decides the match as it counts the kill and adds the kill's points to the
# score after it, so a client can log the end before the points reach it
# (they come with the host's next state); kills, deaths and the winner are
# the same on both sides from the first.
result() {
  grep -a -o "match result: player [0-9]* .* kills -*[0-9]* deaths [0-9]*" "$1" | head -n 2
}
# Each side's line for a player, with the score and the winner's mark.
whole() {
  grep -a -o "match result: player [0-9]* .* kills -*[0-9]* deaths [0-9]* score -*[0-9]*\( winner\)*" "$1" |
    head -n 2
}
hosts=$(result "$root/host.txt")
clients=$(result "$root/client.txt")
[ "$hosts" = "$clients" ] || fail "the sides disagree:
host:
$hosts
client:
$clients"
for side in host client; do
  lines=$(whole "$root/$side.txt")
  echo "$lines" | sed -n 1p | grep -q "^match result: player 0 .* kills 1 deaths 0 score -*[0-9]* winner$" ||
    fail "the $side says the host's player did not win by its kill: $lines"
  echo "$lines" | sed -n 2p | grep -q "^match result: player 1 .* kills 0 deaths 1 score -*[0-9]*$" ||
    fail "the $side says the client's player did not fall once: $lines"
done

stop $client "the client"
stop $host "the host"
# Over the clean link the recorded match says nothing that went wrong on
# either side (the clean-start check's words: an error, a missing file).
# "invalid" is a word of its own: the synchroniser's "INVALIDATE PLAYERS"
# step is no error. Nor does either side say a line in play more than once
# a second of it (the clean-start check's measure: a lookup that fails
# every frame, for example); the seconds are those the test waited, which a
# busy machine only lengthens.
if [ "$link" = clean ]; then
  said=""
  for side in host client; do
    wrong=$(grep -a -i -E "error|missing|not found|could not|can't|cannot|failed|invalid([^a-z]|$)|not supported" \
      "$root/$side.txt" | sort -u)
    [ -z "$wrong" ] || said="$said
the $side:
$wrong"
    eval "from=\$${side}_from to=\$${side}_to"
    repeated=$(sed -n "$((from + 1)),${to}p" "$root/$side.txt" | grep -a -v -x "" | sort | uniq -c |
      awk -v most=$((play_seconds > 1 ? play_seconds : 1)) '$1 > most')
    [ -z "$repeated" ] || said="$said
the $side, more than once a second of its $play_seconds seconds of play:
$repeated"
  done
  [ -z "$said" ] || fail "the recorded match said something went wrong:$said"
fi
if [ "$link" = disturbed ]; then
  stop $relay "the relay"
  counts=$(tail -n 1 "$root/relay.txt")
  echo "$counts" | grep -q "^lost [1-9][0-9]* duplicated [1-9][0-9]* reordered [1-9][0-9]*$" ||
    fail "the relay disturbed too little: $counts"
fi
sanitized
echo "both programs ended the deathmatch with the host's kill ($link link)"
echo "$hosts"
