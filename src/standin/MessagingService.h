#pragma once

#include <cstdint>

#include "kolvane/Client.h"
#include "standin/CallLog.h"

// Stand-in for the messaging service the online services own: its set-up is
// recorded (its per-frame step is not, as it runs every frame).
class MessagingService
{
public:
    void Init(const kolvane::Client&) { CallLog::Record("MessagingService::Init"); }
    void Update(std::int32_t) {}
};
