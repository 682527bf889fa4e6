/*
 * Flattens a tree of objectives into one byte record, depth first. BuildObjectives starts at the
 * root and WriteObjective calls itself for nested objectives, all appending to the same
 * RecordWriter, so a list's descendants follow directly behind its own fields.
 */
#include "contentkit/ObjectivesWriter.h"

namespace contentkit {

void WriteObjective(RecordWriter& out, const ObjectiveSpec& spec)
{
    out.Word(spec.type).String(spec.name).Word(static_cast<std::int32_t>(spec.linkedNames.size()));
    for (const std::string& name : spec.linkedNames)
        out.String(name);
    // The reserved words between the fields stay 0.
    out.Word(0).Word(spec.labelId).Word(spec.completion).Word(spec.textId).Word(0).Word(spec.showMarker).Word(0);
    out.Word(spec.startSoundId).String(spec.targetName).Word(spec.subTextId);
    out.Word(spec.showDistance).Word(spec.fadeWithDistance).String(spec.markerLinkName);
    // Other types end here without even a zero count, so children or fail conditions set on them
    // are not written.
    if (spec.type != 1)
        return;
    out.Word(static_cast<std::int32_t>(spec.children.size()));
    for (const ObjectiveSpec& child : spec.children)
        WriteObjective(out, child);
    out.Word(static_cast<std::int32_t>(spec.failConditions.size()));
    for (const ObjectiveSpec& condition : spec.failConditions)
        WriteObjective(out, condition);
}

Bytes BuildObjectives(const ObjectiveSpec& root)
{
    RecordWriter out;
    WriteObjective(out, root);
    return out.Get();
}

} // namespace contentkit
