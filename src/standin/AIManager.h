#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the AI manager as objects that block navigation use it:
// dropping every cached path is recorded ("AIManager::InvalidatePaths").
class AIManager
{
public:
    void InvalidatePaths() { CallLog::Record("AIManager::InvalidatePaths"); }
    // The frame's pre-step and step (recorded).
    void PreUpdate() { CallLog::Record("AIManager::PreUpdate"); }
    void Update(std::int32_t dt) { CallLog::Record("AIManager::Update " + std::to_string(dt)); }
};
