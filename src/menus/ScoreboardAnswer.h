#pragma once

#include <cstdint>

namespace vantle {
class RenderFX;
}

// "SCOREBOARD_DATA_READY": the ranking of the live match (match -1) or of a
// stored match (0 to 4) of the current profile's history or, for a
// credential, of the held profile's: the column names, the team scores
// (team modes), one row per listed player, whether the match is under way
// or over, the waiting note and the leading team. A live board without a
// synchroniser sends nothing; a match id outside -1 to 4 or a player whose
// history is not held sends the empty board. Reads only. Main thread only.

// The answer on the movie's stage (null: nowhere).
void sendScoreboardDataReady(vantle::RenderFX* movie, std::int32_t match, const char* credential);
// The live board pushed to the in-game menu movie; nothing while that movie
// is not loaded.
void refreshScoreboardData();
