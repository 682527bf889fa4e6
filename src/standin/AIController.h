#pragma once

#include "standin/CallLog.h"

// Stand-in for a character's path follower: stopping it is recorded.
class AIController
{
public:
    void Stop() { CallLog::Record("AIController::Stop"); }
};
