#pragma once

#include "standin/CallLog.h"

// Stand-in for the achievements manager: created on first use, its update
// recorded.
class AchievementsManager
{
public:
    static AchievementsManager* GetInstance()
    {
        static AchievementsManager manager;
        return &manager;
    }
    void Update() { CallLog::Record("AchievementsManager::Update"); }
};
