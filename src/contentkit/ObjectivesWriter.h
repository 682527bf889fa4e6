#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// One record of a campaign level's objectives file and, for a list (type
// 1), the records that follow it: its children, then its fail conditions.
// The fields in file order; completion 0 kills the target, 1 shoots it and
// 2 reaches it (a trigger zone).
struct ObjectiveSpec
{
    std::int32_t type = 0;
    std::string name = "Objective";
    std::vector<std::string> linkedNames{};
    std::int32_t labelId = 0;
    std::int32_t completion = 0;
    std::int32_t textId = 0;
    std::int32_t showMarker = 0;
    std::int32_t startSoundId = -1;
    std::string targetName{};
    std::int32_t subTextId = -1;
    // The marker's distance text and fade (0 or 1), and the object that
    // offers the action button beside it (empty: none).
    std::int32_t showDistance = 0;
    std::int32_t fadeWithDistance = 0;
    std::string markerLinkName{};
    std::vector<ObjectiveSpec> children{};
    std::vector<ObjectiveSpec> failConditions{};
};

void WriteObjective(RecordWriter& out, const ObjectiveSpec& spec);

// The objectives file: the tree of the root, as the objective engine reads it.
Bytes BuildObjectives(const ObjectiveSpec& root);

} // namespace contentkit
