#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the menu-stack handler of the UI event handlers: the HUD
// movie's "stack_changed" event (recorded with the event's name).
inline void onMenuStackChanged(const char* event)
{
    CallLog::Record(std::string("onMenuStackChanged ") + (event ? event : ""));
}

// Stand-in for the custom-match handler that sets up the custom online match
// of a pending request (recorded with its two values).
inline void ProcessCustomMatchRequest(std::int32_t request, std::int32_t flag)
{
    CallLog::Record("ProcessCustomMatchRequest " + std::to_string(request) + " " + std::to_string(flag));
}

// Stand-in for the handlers' push of the multiplayer scoreboard to the
// in-game menu movie (recorded).
inline void SendInGameScoreboard()
{
    CallLog::Record("SendInGameScoreboard");
}

// Stand-in for the handlers' lottery push ("ON_UPDATE_LOTTERY_TIMER" with
// "isReady" and, when given, "timer"): recorded with the flag and the text.
inline void PushLotteryTimer(bool ready, const char* text)
{
    CallLog::Record(std::string("PushLotteryTimer ") + (ready ? "true" : "false") + (text ? std::string(" ") + text : ""));
}
