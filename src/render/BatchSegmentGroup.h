#pragma once

#include <cstdint>
#include <vector>

#include "zanith/core/aabbox3d.h"
#include "zanith/core/plane3d.h"
#include "zanith/core/vector3d.h"

class ManualBatchSceneNode;

// A node of the room batch's segment tree: the segments it draws itself,
// its child groups (not owned; null entries allowed), its box with eight
// corners for frustum and portal culling, and an optional distance rule that
// hides it beyond (or, inverted, within) a squared distance. Main thread only.
class BatchSegmentGroup
{
public:
    using Corners = float[8][3];

    BatchSegmentGroup() = default;
    // Unlinks the group from its parent and its children from it, so that no
    // linked group keeps a pointer to a deleted one.
    virtual ~BatchSegmentGroup();
    BatchSegmentGroup(const BatchSegmentGroup&) = delete;
    BatchSegmentGroup& operator=(const BatchSegmentGroup&) = delete;

    virtual BatchSegmentGroup* const* ChildrenBegin() const { return m_children.data(); }
    virtual BatchSegmentGroup* const* ChildrenEnd() const { return m_children.data() + m_children.size(); }
    virtual const std::uint32_t* SegmentsBegin() const { return m_segments.data(); }
    virtual const std::uint32_t* SegmentsEnd() const { return m_segments.data() + m_segments.size(); }
    virtual void ChooseFixedLevel() {}
    virtual void UpdateLevel(const zanith::core::vector3df& /*eye*/, const zanith::core::plane3df* /*plane*/) {}

    // Null when index is not below the child count.
    BatchSegmentGroup* GetChild(std::uint32_t index) const;
    std::uint32_t GetChildCount() const { return static_cast<std::uint32_t>(m_children.size()); }
    // Stores child at index (growing the list with nulls), makes this group
    // its parent and removes its segments from this group and every
    // ancestor. A child that was there before is unlinked, not deleted.
    void SetChild(BatchSegmentGroup* child, std::uint32_t index);
    void AddChild(BatchSegmentGroup* child) { SetChild(child, GetChildCount()); }
    void AddSegment(std::uint32_t segment) { m_segments.push_back(segment); }
    // Removes the listed ids from this group and every ancestor, keeping the
    // order of the others.
    void RemoveSegments(const std::vector<std::uint32_t>& segments);
    void RemoveSegmentsOf(const BatchSegmentGroup& other) { RemoveSegments(other.m_segments); }
    // Sorts this group's and every descendant's stored segment lists by key,
    // high word first.
    void SortSegments(const ManualBatchSceneNode& batch);
    // Writes the corners of the listed segments and of this group from the
    // boxes, children first; a group without segments keeps its box.
    void ComputeBounds(ManualBatchSceneNode& batch);
    zanith::core::aabbox3df ComputeSegmentCorners(ManualBatchSceneNode& batch, std::uint32_t segment) const;
    bool IsCulledByDistance(const zanith::core::vector3df& eye) const;
    // Widens the box by one that no segment of the group draws (a mesh that
    // is never rendered); kept through later bound computations.
    void MergeBounds(const zanith::core::aabbox3df& box);
    void SetCullDistanceSq(float distanceSq) { m_cullDistanceSq = distanceSq; }
    void SetInvertCulling(bool inverted) { m_inverted = inverted; }
    float GetCullDistanceSq() const { return m_cullDistanceSq; }
    bool IsInvertCulling() const { return m_inverted; }

    const zanith::core::aabbox3df& GetBox() const { return m_box; }
    void SetBox(const zanith::core::aabbox3df& box) { m_box = box; }
    const Corners& GetCorners() const { return m_corners; }
    BatchSegmentGroup* GetParent() const { return m_parent; }
    const std::vector<std::uint32_t>& GetSegments() const { return m_segments; }

    // Corner k of box: x from the maximum when bit 2 is set, y with bit 0,
    // z with bit 1; each from the centre plus or minus the half-size.
    static void WriteCorners(const zanith::core::aabbox3df& box, Corners& corners);

protected:
    std::vector<BatchSegmentGroup*> m_children;
    std::vector<std::uint32_t> m_segments;

private:
    BatchSegmentGroup* m_parent = nullptr;
    // Empty until bounds are computed: minimum at the largest float.
    zanith::core::aabbox3df m_box;
    Corners m_corners = {};
    // Boxes given to MergeBounds; empty until then.
    zanith::core::aabbox3df m_mergedBox;
    bool m_hasMergedBox = false;
    float m_cullDistanceSq = -1.0f;
    bool m_inverted = false;
};
