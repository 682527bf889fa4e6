#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Client.h"
#include "standin/CallLog.h"

// Stand-in for the messaging service the online services own: its set-up is
// recorded (its per-frame step is not, as it runs every frame).
class MessagingService
{
public:
    void Init(const kolvane::Client&) { CallLog::Record("MessagingService::Init"); }
    void Update(std::int32_t) {}
    // A friend's invitation to the player's room (recorded with the
    // credential and the online flag).
    void SendFriendInvite(const std::string& credential, bool isOnline)
    {
        CallLog::Record("MessagingService::SendFriendInvite " + credential + (isOnline ? " online" : " offline"));
    }
};
