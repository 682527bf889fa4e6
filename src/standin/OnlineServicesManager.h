#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the online-services manager the application holds by value:
// its per-frame update is recorded.
class OnlineServicesManager
{
public:
    void Update(std::int32_t dt) { CallLog::Record("OnlineServicesManager::Update " + std::to_string(dt)); }
};
