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

// Stand-in for the handlers' lottery push ("ON_UPDATE_LOTTERY_TIMER" with
// "isReady" and, when given, "timer"): recorded with the flag and the text.
inline void PushLotteryTimer(bool ready, const char* text)
{
    CallLog::Record(std::string("PushLotteryTimer ") + (ready ? "true" : "false") + (text ? std::string(" ") + text : ""));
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
// are built: the news feed's menu request, as its owner specifies it.
namespace vantle {
class ASValue;
}
class FeedsManager;

// "ASK_FOR_VANTOREL_FEED": the event data's "index" 0 asks for the first
// page again (the entries held are dropped), any other for the next one.
void askForVantorelFeed(FeedsManager& feeds, const vantle::ASValue& data);
