#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "standin/CallLog.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/scene/IMesh.h"
#include "zanith/video/material/CMaterial.h"

namespace zanith {
namespace scene {
class CMeshBuffer;
}
namespace video {
class CMaterial;
class CDriverBinding;
class IVideoDriver;
struct SAttributeStreamMap;
} // namespace video
} // namespace zanith

// Stand-in for the level batch node's batch mesh as scene objects feed it a
// level of detail: segment geometry updates (recorded; refused when a test
// says the new geometry exceeds the segment's reserves), the segment records
// with their box and box owner, and driver bindings pointed at a segment.
class BatchMesh
{
public:
    struct Segment
    {
        // The segment's box; owned by the segment (back to the pool) while
        // boxOwner is null.
        const zanith::core::aabbox3df* box = nullptr;
        const zanith::scene::CMeshBuffer* boxOwner = nullptr;
    };

    bool updateSegmentGeometry(std::int32_t segment, zanith::scene::CMeshBuffer* buffer, std::uint32_t attributeMask,
                               bool indices, zanith::video::CMaterial* material,
                               const zanith::video::SAttributeStreamMap* table, zanith::video::IVideoDriver* driver)
    {
        CallLog::Record("BatchMesh::updateSegmentGeometry " + std::to_string(segment) + " " +
                        std::to_string(attributeMask) + (indices ? " indices" : "") + (material ? " material" : "") +
                        (table ? " table" : "") + (driver ? " driver" : ""));
        return !refuseUpdates;
    }
    Segment* getSegment(std::int32_t segment) { return &segments[segment]; }
    // A box a segment owned goes back to the pool.
    void ReleaseBox(const zanith::core::aabbox3df* box)
    {
        CallLog::Record(std::string("BatchMesh::ReleaseBox") + (box ? "" : " null"));
    }
    // Points a driver binding at a segment of this mesh.
    void BindSegment(zanith::video::CDriverBinding* binding, std::int32_t segment)
    {
        CallLog::Record("BatchMesh::BindSegment " + std::to_string(segment));
        bindings[binding] = segment;
    }

    // The box of a segment; null for a segment without one.
    const zanith::core::aabbox3df* GetSegmentBox(std::int32_t segment) const
    {
        const auto found = segments.find(segment);
        return found == segments.end() ? nullptr : found->second.box;
    }
    // The buffer that draws a segment (0 for a segment tests did not map).
    std::uint32_t GetSegmentBuffer(std::uint32_t segment) const
    {
        const auto found = segmentBuffers.find(segment);
        return found == segmentBuffers.end() ? 0 : found->second;
    }
    boost::intrusive_ptr<zanith::video::CMaterial> GetBufferMaterial(std::uint32_t buffer) const
    {
        return buffers && buffer < buffers->getMeshBufferCount() ? buffers->getMaterial(buffer) : nullptr;
    }

    bool refuseUpdates = false;
    boost::intrusive_ptr<zanith::scene::IMesh> buffers;
    std::map<std::uint32_t, std::uint32_t> segmentBuffers;
    std::map<std::int32_t, Segment> segments;
    std::map<const zanith::video::CDriverBinding*, std::int32_t> bindings;
};
