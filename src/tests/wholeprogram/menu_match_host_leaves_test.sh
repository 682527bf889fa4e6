#!/bin/sh
# Two programs started as a player starts them meet in a local match
# through the menus (as menu_match_test.sh does); the host's program then
# leaves the match in one of three ways, and the joiner is back on the
# Multiplayer page, which says why (as its standard error does), long
# before the link's silence time-out, and goes on. Run in a network of its
# own (private_network.sh).
#   closes  (the default) once play begins, the host's program is ended as a
#           closed window ends it (SIGTERM, status 0): it tells its peer it
#           leaves
#   killed  once play begins, the host's program is killed (SIGKILL): it says
#           nothing, and the joiner finds its port closed
#   leaves  the host's player leaves through the match's menu
#           (macros/front_host_leaves.txt: Escape, then Leave match, well
#           after the joiner came in) and is back on the Multiplayer page
#           itself, its program going on; the joiner
#           (macros/front_join_late.txt) fires at nobody before then
#   menu_match_host_leaves_test.sh <arkwarden> <data folder> [closes|killed|leaves]
how=${3:-closes}
. "$(dirname "$0")/match_programs.sh"

if [ "$how" = leaves ]; then
  start host ARKWARDEN_MP_SECRET=front-door -- -startDataMacro macros/front_host_leaves.macro
else
  start host ARKWARDEN_MP_SECRET=front-door -- -startDataMacro macros/front_host.macro
fi
host=$last
wait_for "$root/host.txt" "ASEvents/onEnteringMultiplayer - join code ready (21 characters)"
# The joiner's standard error apart: it says there why its match ended.
errors_apart=1
if [ "$how" = leaves ]; then
  start client -- -startDataMacro macros/front_join_late.macro
else
  start client -- -startDataMacro macros/front_join.macro
fi
errors_apart=""
client=$last
wait_for "$root/client.txt" "joining the first match found"
wait_for "$root/host.txt" "local match: play begins"
sanitized
case "$how" in
  closes)
    stop $host "the host"
    grep -a -q -F "Sending disconnected" "$root/host.txt" || fail "the closing host did not tell its peer it leaves"
    ;;
  killed)
    kill -KILL "$host"
    wait "$host" 2> /dev/null
    ;;
  leaves)
    # The joiner was in the match before.
    back_on_multiplayer_page host
    grep -a -q -F "end-of-match results: " "$root/host.txt" &&
      fail "the duel ended before the host left it: its macro's leave came too late"
    grep -a -q -F "Sending disconnected" "$root/host.txt" || fail "the leaving host did not tell its peer it leaves"
    ;;
  *)
    fail "menu_match_host_leaves_test.sh: no such way to leave: $how"
    ;;
esac
wait_for "$root/client.txt" "ASEvents/onEnteringMultiplayer - status: the match's host left"
grep -a -q -F "arkwarden: the match's host left or stopped answering: leaving the match" "$root/client.err" ||
  fail "the joiner did not say on standard error that its host left"
grep -a -q -F "wlan_iphone TIMEOUT" "$root/client.txt" && fail "the joiner waited out the link's time-out"
if [ "$how" = killed ]; then
  grep -a -q -F "wlan_iphone PORT CLOSED client 0" "$root/client.txt" ||
    fail "the joiner did not find its killed host's port closed"
fi
running "$client" || fail "the joiner ended when its host left"
stop $client "the client"
if [ "$how" = leaves ]; then
  running "$host" || fail "the host ended after leaving its match"
  stop $host "the host"
fi
sanitized
echo "the host that $how: its peer went back to the multiplayer page and said why"
