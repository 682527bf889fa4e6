#!/bin/sh
# Two arkwarden programs headless on loopback and a local match on the
# multiplayer outpost of the build's data folder: a host without a match
# secret does not start (status 1) and names the variable; a host with the secret
# (ARKWARDEN_MP_SECRET) opens a timed deathmatch on a port of the system's
# choice, and a program launched with -join finds it by a search on the
# loopback broadcast address, proves the secret, takes the match's settings
# and loads the match's world (which its own command line does not choose),
# and each side places the other's player in a character of its outfit,
# and the host begins play, which deploys both players; one given the code
# of another secret is never admitted and gives up, saying that its code
# is wrong, with status 1. Every
# other program ends with status 0 on SIGTERM.
#   local_match_test.sh <arkwarden> <data folder>
. "$(dirname "$0")/match_programs.sh"

# A host without a secret does not start (status 1), saying on standard
# error, in one line, which variable to set (then, as every refused start,
# "Invalid Arguments"); it draws no level. As any failed start, its leak
# check is off (see the stranger's, below).
errors_apart=1
start lone "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" -- outpost_mp.lvl -timeLimit 1
errors_apart=""
ended $last "the host without a secret" 1
said=$(cat "$root/lone.err")
[ "$said" = "arkwarden: no match secret configured: set ARKWARDEN_MP_SECRET to host a match (every player who joins needs the same one)
Invalid Arguments" ] || fail "the host without a secret did not say which variable to set: $said"
grep -a -q -F "First frame drawn" "$root/lone.txt" && fail "the host without a secret drew the level"

# The host hears broadcasts only on a socket bound to every address.
secret=ARKWARDEN_MP_SECRET=loopback-match-secret
start host "$secret" ARKWARDEN_MP_BIND=0.0.0.0 ARKWARDEN_MP_PORT=0 -- outpost_mp.lvl -timeLimit 1 -scoreLimit 3
host=$last
open_port "$root/host.txt"

start client "$secret" ARKWARDEN_MP_BROADCAST=127.255.255.255 ARKWARDEN_MP_PORT="$port" -- outpost_mp.lvl -join
client=$last
wait_for "$root/client.txt" "Comms - authenticated the server"
wait_for "$root/client.txt" "Received match settings"
# The outpost's walls load on the client only after the host's settings
# named its world.
wait_for "$root/client.txt" "Loaded texture: data/3d/textures/outpost_mp_walls.png"
settings=$(grep -a -n -F "Received match settings" "$root/client.txt" | head -n 1 | cut -d: -f1)
walls=$(grep -a -n -F "outpost_mp_walls.png" "$root/client.txt" | head -n 1 | cut -d: -f1)
[ "$walls" -ge "$settings" ] || fail "the client loaded the outpost before the host's settings came"
wait_for "$root/host.txt" "Comms - device 0 authenticated"
# The client's player, sent once its world has loaded.
wait_for "$root/host.txt" "Received player info"
# Each side gives the other's player a character of its outfit and keeps it:
# the host's match state lists the client's slot, the client's the host's.
wait_for "$root/host.txt" "1 | TRUE"
wait_for "$root/client.txt" "Decode Player Info 0"
wait_for "$root/client.txt" "0 | TRUE"
# With a second player in, the host begins play (a match opened from the
# command line has no lobby to start it from).
wait_for "$root/host.txt" "local match: play begins"
# Play deploys each player: the host places its own and sends where, the
# client asks for its place, takes the host's answer and confirms it.
wait_for "$root/host.txt" "Sending Respawn to all clients"
# Without an armoury preset, each player's loadout is its first weapon.
wait_for "$root/host.txt" "current weapon index for player : Player is 0"
wait_for "$root/client.txt" "current weapon index for player : Player is 0"
wait_for "$root/client.txt" "Sending respawn request to host"
wait_for "$root/host.txt" "DecodeRespawnRequest"
wait_for "$root/host.txt" "DecodeConfirmRespawn - networkId 1"
# A program given the join code of another secret (that of the menus'
# test, "front-door") finds the match too, but never proves the secret:
# the host gives it no place, and after its three handshakes it gives up,
# says that its code is wrong and ends as failed.
# Its leak check is off: a program that ends before it loaded a level has
# Mesa's driver module unloaded by its display's teardown, and the block the
# driver's one-time start-up allocates in eglInitialize, still held by the
# module's globals, is then reported from an unknown module, which no
# suppression can name (kept loaded, the module reports nothing). The
# programs that played end through the same teardown with their checks on.
start stranger ARKWARDEN_MP_BROADCAST=127.255.255.255 ARKWARDEN_MP_PORT="$port" \
  "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" -- outpost_mp.lvl -join CSS6-YVKM-5NJ6-YVVJ-5
stranger=$last
wait_for "$root/stranger.txt" "did not authenticate in time: dropped"
ended $stranger "the stranger" 1
grep -a -q -F "arkwarden: the join code is wrong: the match's host refused it" "$root/stranger.txt" ||
  fail "the stranger did not say that its code is wrong"
grep -a -q -F "Received match settings" "$root/stranger.txt" && fail "the stranger was given the match's settings"
grep -a -q -F "Comms - device 1 authenticated" "$root/host.txt" && fail "the host admitted the stranger"
# Neither side left the match for want of a character (the programs' own
# ends, below, say goodbye the same way).
grep -a -q -F "Sending disconnected" "$root/host.txt" "$root/client.txt" && fail "a player was given up"
sanitized
stop $client "the client"
stop $host "the host"
sanitized
echo "the client found the host's match by broadcast, joined it and loaded its world"
