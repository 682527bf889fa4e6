#pragma once

// The objectives file of a campaign level, written as the game reads it: a
// tree of records (type 0 a single objective, 1 a list followed by its
// children and its fail conditions). Shared by the objective tests and the
// objectives fuzz target's seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "contentkit/RecordWriter.h"

namespace gametest {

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
    std::vector<ObjectiveSpec> children{};
    std::vector<ObjectiveSpec> failConditions{};
};

inline void WriteObjective(contentkit::RecordWriter& out, const ObjectiveSpec& spec)
{
    out.Word(spec.type).String(spec.name).Word(static_cast<std::int32_t>(spec.linkedNames.size()));
    for (const std::string& name : spec.linkedNames)
        out.String(name);
    out.Word(0).Word(spec.labelId).Word(spec.completion).Word(spec.textId).Word(0).Word(spec.showMarker).Word(0);
    out.Word(spec.startSoundId).String(spec.targetName).Word(spec.subTextId);
    if (spec.type != 1)
        return;
    out.Word(static_cast<std::int32_t>(spec.children.size()));
    for (const ObjectiveSpec& child : spec.children)
        WriteObjective(out, child);
    out.Word(static_cast<std::int32_t>(spec.failConditions.size()));
    for (const ObjectiveSpec& condition : spec.failConditions)
        WriteObjective(out, condition);
}

inline contentkit::Bytes BuildObjectives(const ObjectiveSpec& root)
{
    contentkit::RecordWriter out;
    WriteObjective(out, root);
    return out.Get();
}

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
