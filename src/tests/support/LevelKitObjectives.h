#pragma once

// The objectives file of a campaign level, written as the game reads it by
// the content kit's writer (the one the content tool writes the levels'
// objectives with). Shared by the objective tests and the objectives fuzz
// target's seeds.

#include <cstdint>
#include <string>

#include "contentkit/ObjectivesWriter.h"

namespace gametest {

using contentkit::BuildObjectives;
using contentkit::ObjectiveSpec;
using contentkit::WriteObjective;

// A list of count single objectives named "Objective0", "Objective1", ...
inline ObjectiveSpec ObjectiveListOf(std::int32_t count)
{
    ObjectiveSpec list;
    list.type = 1;
    list.name = "Mission";
    for (std::int32_t i = 0; i < count; ++i) {
        ObjectiveSpec child;
        child.name = "Objective" + std::to_string(i);
        list.children.push_back(child);
    }
    return list;
}

} // namespace gametest
