#pragma once

#include "standin/AIController.h"
#include "standin/AwarenessManager.h"
#include "standin/CallLog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObject;

// Stand-in for the AI manager as objects that block navigation use it:
// dropping every cached path is recorded ("AIManager::InvalidatePaths").
class AIManager
{
public:
    void InvalidatePaths() { CallLog::Record("AIManager::InvalidatePaths"); }
    // The frame's pre-step and step (recorded).
    void PreUpdate() { CallLog::Record("AIManager::PreUpdate"); }
    void Update(std::int32_t dt) { CallLog::Record("AIManager::Update " + std::to_string(dt)); }
    // A checkpoint reload forgets every AI state; the player is registered
    // again afterwards (both recorded).
    void Reset() { CallLog::Record("AIManager::Reset"); }
    // A respawning player's awareness slot starts afresh (recorded).
    void ResetSlot(std::int32_t slot) { CallLog::Record("AIManager::ResetSlot " + std::to_string(slot)); }
    void RegisterPlayer(GameObject* player)
    {
        CallLog::Record(std::string("AIManager::RegisterPlayer ") + (player ? "player" : "none"));
    }
    // A path follower made for a character (recorded); the manager keeps
    // it. Tests reach the last one made.
    AIController* AcquireAIController(GameObject* character, std::int32_t kind)
    {
        CallLog::Record("AIManager::AcquireAIController " + std::to_string(kind));
        controllers.push_back(std::make_unique<AIController>());
        return controllers.back().get();
    }
    // The player stood near one spot for a while (recorded).
    void ReportIdlePlayer(GameObject* player)
    {
        CallLog::Record(std::string("AIManager::ReportIdlePlayer ") + (player ? "player" : "none"));
    }
    // The awareness tables, one per served character: i outside the table
    // gives null; acquiring takes the first free one (recorded), null when
    // all serve others.
    static constexpr std::int32_t kAwarenessManagers = 16;
    AwarenessManager* GetAwarenessManager(std::int32_t i)
    {
        return i >= 0 && i < kAwarenessManagers ? &awareness[i] : nullptr;
    }
    AwarenessManager* AcquireAwarenessManager(Character* character)
    {
        CallLog::Record("AIManager::AcquireAwarenessManager");
        for (AwarenessManager& table : awareness)
            if (!table.owner || table.owner == character) {
                table.owner = character;
                return &table;
            }
        return nullptr;
    }
    AwarenessManager awareness[kAwarenessManagers];
    // The pause before the next AI grenade may be thrown (ms).
    void SetGrenadeTimer(std::int32_t ms) { grenadeTimer = ms; }
    std::int32_t grenadeTimer = 0;
    std::vector<std::unique_ptr<AIController>> controllers;
};
