#pragma once

#include <cstdint>
#include <string>

#include "standin/CallLog.h"

// Stand-in for the mission objectives engine as the checkpoint file uses it:
// the current objective's index (-1 none, set by tests) and the changed
// flag that making an objective current sets (recorded).
class ObjectiveEngine
{
public:
    std::int32_t GetCurrentObjectiveIndex() const { return currentObjective; }
    void SetCurrentObjective(std::int32_t index)
    {
        CallLog::Record("ObjectiveEngine::SetCurrentObjective " + std::to_string(index));
        currentObjective = index;
        changed = true;
    }

    std::int32_t currentObjective = -1;
    bool changed = false;
};
