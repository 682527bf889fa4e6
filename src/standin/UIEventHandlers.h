#pragma once

#include "menus/MenuManager.h"
#include "standin/CallLog.h"

#include <cstdint>
#include <string>

class PlayerProfileBase;

// Stand-in for the custom-match handler that sets up the custom online match
// of a pending request (recorded with its two values).
inline void ProcessCustomMatchRequest(std::int32_t request, std::int32_t flag)
{
    CallLog::Record("ProcessCustomMatchRequest " + std::to_string(request) + " " + std::to_string(flag));
}

// Stand-in for the handlers' statistics answer on the stage of the menu
// manager's current movie (nothing without one): the player's own
// statistics ("USER_STATS_READY"; a friend's credential asks
// "STRANGER_STATS_READY").
inline void AnswerPlayerStats(PlayerProfileBase*, const std::string& credential)
{
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->DispatchStageEvent(-1, credential.empty() ? "USER_STATS_READY" : "STRANGER_STATS_READY",
                                  {{"success", "true"}});
}
// What the online managers' menu events reach until the UI event handlers
// are built: the friends' ranking answer, as its owner specifies it.
namespace kolvane::leaderboard {
struct EntryPage;
}

// "USER_TOP_FRIENDS_READY" on the top menu movie's stage: "data" an array of
// one object for each of the page's first entries (at most 10) with "id"
// (the credential), "friendName", "score", "rank" and "rankIcon" (the
// entry's "VeteranRank", 0 when it has none that reads as a number), and
// "success" true, also for an empty page.
void sendUserTopFriends(const kolvane::leaderboard::EntryPage& page);
