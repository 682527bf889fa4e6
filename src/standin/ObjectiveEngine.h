#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

class GameObject;
class World;

// Stand-in for the mission objectives engine as the checkpoint file uses it:
// the current objective's index (-1 none, set by tests) and the changed
// flag that making an objective current sets (recorded).
class ObjectiveEngine
{
public:
    ObjectiveEngine() = default;
    // Over the loaded world (recorded), as the in-game state makes it; the
    // objective list loaded from a resource and an objective activated
    // (recorded).
    explicit ObjectiveEngine(World* world) : m_world(world) { CallLog::Record("ObjectiveEngine::ObjectiveEngine"); }
    void LoadObjectives(std::int32_t resource)
    {
        CallLog::Record("ObjectiveEngine::LoadObjectives " + std::to_string(resource));
    }
    void ActivateObjective(std::int32_t index)
    {
        CallLog::Record("ObjectiveEngine::ActivateObjective " + std::to_string(index));
    }
    // The objectives reloaded for a checkpoint (recorded).
    void Reload() { CallLog::Record("ObjectiveEngine::Reload"); }
    World* m_world = nullptr;

    std::int32_t GetCurrentObjectiveIndex() const { return currentObjective; }
    void SetCurrentObjective(std::int32_t index)
    {
        CallLog::Record("ObjectiveEngine::SetCurrentObjective " + std::to_string(index));
        currentObjective = index;
        changed = true;
    }

    // Whether the level has objectives (set by tests); the objective of an
    // index (-1 the current one), as its index; the update with the tick
    // time clears the changed flag (recorded).
    bool HasObjectives() const { return hasObjectives; }
    bool IsCurrentObjectiveChanged() const { return changed; }
    std::int32_t GetObjective(std::int32_t index) const { return index == -1 ? currentObjective : index; }
    void Update(std::int32_t dt)
    {
        CallLog::Record("ObjectiveEngine::Update " + std::to_string(dt));
        changed = false;
    }
    // The object an objective leads to (the current one's set by tests);
    // null for none.
    GameObject* GetTargetObject(std::int32_t objective) const
    {
        return objective >= 0 && objective == currentObjective ? currentTarget : nullptr;
    }
    bool hasObjectives = false;
    std::int32_t currentObjective = -1;
    GameObject* currentTarget = nullptr;
    bool changed = false;
};
