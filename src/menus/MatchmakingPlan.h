#pragma once

#include <cstdint>

#include "kolvane/RoomSearch.h"

// The online match search of a game mode: the room settings to create
// when nothing is found, and three cumulative filters, the loosest first
// (the lobby tries them from the last): {GameMode, IsCustomMatch false,
// limit 1, game_started}, then also TimeRemaining "2-30", then also Rank
// "low-high", the player's rank less and plus 5 held to 0 and rankCount.
kolvane::RoomSearchPlan MatchmakingPlan(std::int32_t gameMode, std::int32_t rank, std::int32_t rankCount,
                                        const kolvane::RoomSettings& settings);
