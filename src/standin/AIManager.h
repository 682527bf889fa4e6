#pragma once

#include "standin/CallLog.h"

// Stand-in for the AI manager as objects that block navigation use it:
// dropping every cached path is recorded ("AIManager::InvalidatePaths").
class AIManager
{
public:
    void InvalidatePaths() { CallLog::Record("AIManager::InvalidatePaths"); }
};
