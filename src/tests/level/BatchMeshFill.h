#pragma once

// Fills a level batch node's mesh through its build, for tests of the
// mesh's readers: one buffer per material (with a mesh buffer of its own
// whose position stream holds no vertices), and empty segments by number,
// each in a buffer and, when given, following a box that the test keeps
// alive.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "render/ManualBatchSceneNode.h"
#include "support/CallLog.h"
#include "zanith/video/CVertexStreams.h"

namespace gametest {

struct BatchSegmentSpec
{
    std::uint32_t number = 0;
    std::uint32_t buffer = 0;
    const zanith::core::aabbox3df* box = nullptr;
};

inline void FillBatchMesh(ManualBatchSceneNode::Mesh& mesh, const std::vector<BatchSegmentSpec>& segments,
                          const std::vector<boost::intrusive_ptr<zanith::video::CMaterial>>& materials = {})
{
    std::size_t bufferCount = materials.size();
    std::uint32_t segmentCount = 0;
    for (const BatchSegmentSpec& s : segments) {
        bufferCount = std::max<std::size_t>(bufferCount, s.buffer + 1);
        segmentCount = std::max(segmentCount, s.number + 1);
    }
    std::vector<zanith::scene::SBatchMeshBatch> batches(bufferCount);
    for (std::size_t b = 0; b < bufferCount; ++b) {
        batches[b].MeshBuffer = new zanith::scene::CMeshBuffer();
        batches[b].MeshBuffer->Flag = 1;
        batches[b].MeshBuffer->VertexStreams =
            zanith::video::CVertexStreams::allocate(1u << zanith::video::EVA_POSITION);
        if (b < materials.size())
            batches[b].Material = materials[b];
    }
    for (const BatchSegmentSpec& s : segments) {
        zanith::scene::SBatchMeshSegmentDescriptor d;
        d.SegmentIndex = s.number;
        d.Flags = 1;
        if (s.box) {
            d.DynamicSource = batches[s.buffer].MeshBuffer.get();
            d.Box = s.box;
        }
        batches[s.buffer].Segments.push_back(d);
    }
    mesh.build(batches, segmentCount, nullptr, zanith::scene::SBatchBufferLayout());
}

// A room batch without a driver for the tests of its callers: draws and
// registrations go to the call log instead of the node ("ManualBatchSceneNode::
// render part", "ManualBatchSceneNode::onRegisterSceneNode segment"); the
// flags start clear; the instance slot and the flags can be set.
class RecordingBatchNode : public ManualBatchSceneNode
{
public:
    RecordingBatchNode() : ManualBatchSceneNode(-1, nullptr, nullptr) { m_flags = 0; }
    void render(std::uint32_t part) override
    {
        CallLog::Record("ManualBatchSceneNode::render " + std::to_string(part));
    }
    bool onRegisterSceneNode(std::uint32_t segment) override
    {
        CallLog::Record("ManualBatchSceneNode::onRegisterSceneNode " + std::to_string(segment));
        return true;
    }
    void SetInstanceSlot(std::uint32_t slot) { m_segmentPosition = slot; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
};

} // namespace gametest
