#pragma once

// The level kit's script action steps: the byte form in which the script
// action fuzz target reads a run of actions (one byte choosing the object
// that runs it and its target, then the action id and the argument as
// little-endian words). Part of the level kit (LevelKit.h).

#include <cstdint>
#include <vector>

#include "support/LevelKit.h"

namespace gametest {

struct ScriptActionStep
{
    std::uint8_t chooser = 0;
    std::int32_t action = 0;
    std::int32_t argument = 0;
};

constexpr std::size_t kScriptActionStepSize = 9;

inline Bytes BuildScriptActionSteps(const std::vector<ScriptActionStep>& steps)
{
    RecordBytes out;
    for (const ScriptActionStep& step : steps)
        out.Flag(step.chooser).Word(step.action).Word(step.argument);
    return out.Get();
}

} // namespace gametest
