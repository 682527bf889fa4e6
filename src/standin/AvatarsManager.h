#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the avatar manager the application creates: creation and
// per-frame update recorded.
class AvatarsManager
{
public:
    AvatarsManager() { CallLog::Record("AvatarsManager::AvatarsManager"); }
    void Update(std::int32_t dt) { CallLog::Record("AvatarsManager::Update " + std::to_string(dt)); }
};
