#pragma once

namespace vantle {
struct FunctionCall;
}

// The scoreboard of the live match (argument 0 is -1) or of a stored match
// of a player's history (0 to 4; argument 1 the player's credential online,
// the current profile offline): ranks, rank icons, names, kills, deaths,
// match XP, objective counts and flags written by slot into the arrays of
// arguments 2 to 9, the teams from slot 0 and from the next multiple of 6;
// answers {"ScoreTeam1", "ScoreTeam2", "IsFinished", "Info" (live only,
// while the match waits for players), "PlayerIndex", "FirstTeam"}. Nothing
// is written and nothing answered for a live board without a synchroniser,
// a match id outside -1 to 4, or a player whose profile is not held (one
// log line). Main thread only.
void NativeGetScoreBoard(const vantle::FunctionCall& fn);
