#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "level/CBatchMesh.h"
#include "render/BatchSegmentExtraData.h"
#include "standin/CallLog.h"
#include "zanith/scene/CEmptySceneNode.h"

class BatchSegmentGroup;

// Stand-in for the level's batch node as scene objects and the render
// queues reach it: the segment group kept for a node (tests fill the map)
// and the per-segment highlight and mark tables, whose writes are recorded,
// its batch mesh and its change flags (bit 8: geometry changed); a scene
// node whose draws are recorded ("ManualBatchSceneNode::render part"), with
// its prepared flag and the highlight flag of each mesh buffer. As the owner
// of instanced segments: the current instance slot the instancing proxies
// fill, and the registration of a segment with its material (recorded,
// answering true).
class ManualBatchSceneNode : public zanith::scene::CEmptySceneNode
{
public:
    using Mesh = zanith::scene::CBatchMesh<BatchSegmentExtraData>;

    ManualBatchSceneNode() : CEmptySceneNode(-1), mesh(new Mesh()) {}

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

    Mesh* GetBatchMesh() { return mesh.get(); }
    const Mesh* GetBatchMesh() const { return mesh.get(); }
    std::uint8_t GetCurrentInstanceSlot() const { return currentInstanceSlot; }
    using CEmptySceneNode::onRegisterSceneNode;
    bool onRegisterSceneNode(std::uint32_t segment, zanith::video::CMaterial* material)
    {
        CallLog::Record("ManualBatchSceneNode::onRegisterSceneNode " + std::to_string(segment) +
                        (material ? " material" : ""));
        return true;
    }
    // The box of a batch segment (null for a segment without one), and the
    // registration of one segment for drawing this frame (recorded).
    const zanith::core::aabbox3df* GetSegmentBox(std::uint32_t segment) const
    {
        const Mesh::SSegment* found = mesh->getSegment(segment);
        return found ? found->Box : nullptr;
    }
    bool RegisterSegment(std::uint32_t segment)
    {
        CallLog::Record("ManualBatchSceneNode::RegisterSegment " + std::to_string(segment));
        return true;
    }
    void MarkChanged(std::uint32_t bits) { changeFlags |= bits; }

    std::map<const zanith::scene::ISceneNode*, BatchSegmentGroup*> groups;
    boost::intrusive_ptr<Mesh> mesh;
    std::uint8_t currentInstanceSlot = 0;
    std::uint32_t changeFlags = 0;
    bool prepared = false;
    std::vector<std::uint8_t> bufferHighlights;
};
