#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "standin/BatchMesh.h"
#include "standin/CallLog.h"
#include "zanith/scene/CEmptySceneNode.h"

class BatchSegmentGroup;

// Stand-in for the level's batch node as scene objects and the render
// queues reach it: the segment group kept for a node (tests fill the map)
// and the per-segment highlight and mark tables, whose writes are recorded,
// its batch mesh and its change flags (bit 8: geometry changed); a scene
// node whose draws are recorded ("ManualBatchSceneNode::render part"), with
// its prepared flag and the highlight flag of each mesh buffer.
class ManualBatchSceneNode : public zanith::scene::CEmptySceneNode
{
public:
    ManualBatchSceneNode() : CEmptySceneNode(-1) {}

    void render(std::uint32_t part) override
    {
        CallLog::Record("ManualBatchSceneNode::render " + std::to_string(part));
    }
    bool IsPrepared() const { return prepared; }
    bool IsBufferHighlighted(std::uint32_t buffer) const
    {
        return buffer < bufferHighlights.size() && bufferHighlights[buffer] != 0;
    }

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
    // The box of a batch segment (null for a segment without one), and the
    // registration of one segment for drawing this frame (recorded).
    const zanith::core::aabbox3df* GetSegmentBox(std::uint32_t segment) const
    {
        return mesh.GetSegmentBox(static_cast<std::int32_t>(segment));
    }
    bool RegisterSegment(std::uint32_t segment)
    {
        CallLog::Record("ManualBatchSceneNode::RegisterSegment " + std::to_string(segment));
        return true;
    }
    void MarkChanged(std::uint32_t bits) { changeFlags |= bits; }

    std::map<const zanith::scene::ISceneNode*, BatchSegmentGroup*> groups;
    BatchMesh mesh;
    std::uint32_t changeFlags = 0;
    bool prepared = false;
    std::vector<std::uint8_t> bufferHighlights;
};
