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
    // Makes sure that the manager exists.
    static AchievementsManager* singleton()
    {
        CallLog::Record("AchievementsManager::singleton");
        return GetInstance();
    }
    static void Destroy() { CallLog::Record("AchievementsManager::Destroy"); }
    void Update() { CallLog::Record("AchievementsManager::Update"); }
};
