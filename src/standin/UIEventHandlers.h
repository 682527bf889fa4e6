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

// Stand-in for the handlers' lottery push ("ON_UPDATE_LOTTERY_TIMER" with
// "isReady" and, when given, "timer"): recorded with the flag and the text.
inline void PushLotteryTimer(bool ready, const char* text)
{
    CallLog::Record(std::string("PushLotteryTimer ") + (ready ? "true" : "false") + (text ? std::string(" ") + text : ""));
}

// What the online managers' menu events reach until the UI event handlers
// are built: the friends' ranking answer and the two menu requests, as their
// owners specify them.
namespace kolvane::leaderboard {
struct EntryPage;
}
namespace vantle {
class ASValue;
}
class FeedsManager;
class LeaderboardManager;

// "USER_TOP_FRIENDS_READY" on the top menu movie's stage: "data" an array of
// one object for each of the page's first entries (at most 10) with "id"
// (the credential), "friendName", "score", "rank" and "rankIcon" (the
// entry's "VeteranRank", 0 when it has none that reads as a number), and
// "success" true, also for an empty page.
void sendUserTopFriends(const kolvane::leaderboard::EntryPage& page);
// "ASK_FOR_USER_TOP_FRIENDS": the friends' ranking from its first page.
void askForUserTopFriends(LeaderboardManager& leaderboards);
// "ASK_FOR_VANTOREL_FEED": the event data's "index" 0 asks for the first
// page again (the entries held are dropped), any other for the next one.
void askForVantorelFeed(FeedsManager& feeds, const vantle::ASValue& data);
