#pragma once

#include "menus/MenuManager.h"
#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the custom-match handler that sets up the custom online match
// of a pending request (recorded with its two values).
inline void ProcessCustomMatchRequest(std::int32_t request, std::int32_t flag)
{
    CallLog::Record("ProcessCustomMatchRequest " + std::to_string(request) + " " + std::to_string(flag));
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
