#pragma once

class MatchPlayerStats;

// After a mission or a match: in single player the campaign goes on (the
// end-of-match countdown stopped first), on the match's server the next
// match starts, and a client without a slot, or the match's host, asks the
// server for it. Also what the in-game state calls when its end-of-match
// countdown runs out. Nothing without an in-game state. The older menus'
// next-level command goes on without stopping the countdown.
void GoToNextMissionOrMatch(bool stopCountdown = true);

// The end-of-match awards' order of two players' match lines: true when a
// ranks before b (the higher ranking value first). The value is the kills
// (negative counted as 0) in game modes 0, 1, 4, 8 and 9, the objective
// points in the others; the mode is the match settings' (0 without).
bool CompareEndMatchPlayers(const MatchPlayerStats& a, const MatchPlayerStats& b);
