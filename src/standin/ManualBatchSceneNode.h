#pragma once

#include <map>
#include <string>

#include "standin/BatchMesh.h"
#include "standin/CallLog.h"

class BatchSegmentGroup;

namespace zanith::scene {
class ISceneNode;
}

// Stand-in for the level's batch node as scene objects reach it: the
// segment group kept for a node (tests fill the map) and the per-segment
// highlight and mark tables, whose writes are recorded, its batch mesh and
// its change flags (bit 8: geometry changed).
class ManualBatchSceneNode
{
public:
    BatchSegmentGroup* GetSegmentGroup(const zanith::scene::ISceneNode* node, bool create)
    {
        auto found = groups.find(node);
        return found == groups.end() ? nullptr : found->second;
    }
    void SetSegmentHighlighted(BatchSegmentGroup* segment, bool on, bool extra)
    {
        CallLog::Record(std::string("ManualBatchSceneNode::SetSegmentHighlighted ") + (on ? "on" : "off") +
                        (extra ? " extra" : ""));
    }
    void SetSegmentMarked(BatchSegmentGroup* segment, bool on)
    {
        CallLog::Record(std::string("ManualBatchSceneNode::SetSegmentMarked ") + (on ? "on" : "off"));
    }

    BatchMesh* GetBatchMesh() { return &mesh; }
    void MarkChanged(std::uint32_t bits) { changeFlags |= bits; }

    std::map<const zanith::scene::ISceneNode*, BatchSegmentGroup*> groups;
    BatchMesh mesh;
    std::uint32_t changeFlags = 0;
};
