#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "standin/CallLog.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"

struct SPortalViewFrustum;

// Stand-in for a group of the room batch's segment tree until the level
// scene builds it: the segments of one room's collision meshes, each a
// vertex range and an index range of one buffer of the batch mesh, and the
// groups below it. Tests fill it in directly.
class BatchSegmentGroup
{
public:
    struct Segment
    {
        // Buffer of the batch mesh.
        std::uint32_t buffer = 0;
        // Vertices [firstVertex, endVertex) of the buffer.
        std::uint32_t firstVertex = 0;
        std::uint32_t endVertex = 0;
        // Indices of the buffer's primitive stream, a triangle list.
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    // The real tree resolves its segment ids here; the stand-in's list is
    // ready as it is.
    void PrepareSegments() {}

    std::vector<Segment>& GetSegments() { return m_segments; }
    const std::vector<Segment>& GetSegments() const { return m_segments; }
    BatchSegmentGroup* AddChild()
    {
        m_children.push_back(std::make_unique<BatchSegmentGroup>());
        return m_children.back().get();
    }
    // The segment number the group reports to its object.
    std::int32_t GetSegmentNumber() const { return segmentNumber; }
    std::int32_t segmentNumber = 0;
    std::size_t GetChildCount() const { return m_children.size(); }

    // What the visibility pass reads: the group's box, its batch segment
    // ids, whether it is faded out for a camera position (never with a
    // negative squared fade distance; beyond it, or within it when
    // inverted) and its level-of-detail choice (recorded).
    zanith::core::aabbox3df box;
    std::vector<std::uint32_t> segmentIds;
    float fadeDistanceSq = -1.0f;
    bool invertFade = false;
    bool IsFadedOut(const zanith::core::vector3df& point) const
    {
        if (fadeDistanceSq < 0.0f)
            return false;
        const float d = point.getDistanceFromSQ(box.getCenter());
        return invertFade ? d < fadeDistanceSq : d > fadeDistanceSq;
    }
    void UpdateLod(const zanith::core::vector3df& /*camera*/, const SPortalViewFrustum* /*frustum*/)
    {
        CallLog::Record("BatchSegmentGroup::UpdateLod " + std::to_string(segmentNumber));
    }
    BatchSegmentGroup* GetChild(std::size_t index) const { return m_children[index].get(); }

private:
    std::vector<Segment> m_segments;
    std::vector<std::unique_ptr<BatchSegmentGroup>> m_children;
};
