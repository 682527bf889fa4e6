/*
 * Maintains the links of a tree of segment groups and derives from it the boxes and corners that
 * culling reads. Linking a child takes the child's segment ids out of the group it joins and of
 * that group's ancestors, so an id already listed higher up moves down to the child. Sorting and
 * bounds look the ids up in the mesh of the batch node passed in, so they belong after the tree
 * and its lists are filled. Bounds are gathered bottom up, and a box merged from outside is kept
 * apart so that a recomputation can add it again.
 */
#include "render/BatchSegmentGroup.h"

#include <algorithm>

#include "render/ManualBatchSceneNode.h"

using zanith::core::aabbox3df;
using zanith::core::vector3df;

BatchSegmentGroup::~BatchSegmentGroup()
{
    // The slot is set to null, not erased, so siblings keep their indices; in a level-of-detail
    // group the index is the level.
    if (m_parent)
        std::replace(m_parent->m_children.begin(), m_parent->m_children.end(), this,
                     static_cast<BatchSegmentGroup*>(nullptr));
    for (BatchSegmentGroup* child : m_children)
        if (child && child->m_parent == this)
            child->m_parent = nullptr;
}

BatchSegmentGroup* BatchSegmentGroup::GetChild(std::uint32_t index) const
{
    return index < m_children.size() ? m_children[index] : nullptr;
}

void BatchSegmentGroup::SetChild(BatchSegmentGroup* child, std::uint32_t index)
{
    // Index 3 on an empty list gives four slots, with 0 to 2 null.
    if (index >= m_children.size())
        m_children.resize(std::size_t(index) + 1, nullptr);
    BatchSegmentGroup* old = m_children[index];
    // The overwritten child must not keep walking up to this group.
    if (old && old != child && old->m_parent == this)
        old->m_parent = nullptr;
    m_children[index] = child;
    // A null child just empties the slot.
    if (!child)
        return;
    // A child moved from another parent leaves that parent's list.
    if (child->m_parent && child->m_parent != this)
        std::replace(child->m_parent->m_children.begin(), child->m_parent->m_children.end(), child,
                     static_cast<BatchSegmentGroup*>(nullptr));
    child->m_parent = this;
    // The walk starts at this group, not at the child, so the child keeps its list. Ids added to
    // the child later are not taken out of the ancestors by this call.
    RemoveSegments(child->m_segments);
}

void BatchSegmentGroup::RemoveSegments(const std::vector<std::uint32_t>& segments)
{
    // Copied first: the list may be a descendant's own, never this one's.
    const std::vector<std::uint32_t> removed = segments;
    for (BatchSegmentGroup* group = this; group; group = group->m_parent) {
        auto& list = group->m_segments;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&removed](std::uint32_t id) {
                                      return std::find(removed.begin(), removed.end(), id) != removed.end();
                                  }),
                   list.end());
    }
}

void BatchSegmentGroup::SortSegments(const ManualBatchSceneNode& batch)
{
    const auto* mesh = batch.GetBatchMesh();
    auto key = [mesh](std::uint32_t id) -> std::uint64_t {
        // Ids the mesh does not know get key 0 and sort to the front.
        const auto* segment = mesh ? mesh->getSegment(id) : nullptr;
        return segment ? segment->ExtraData.Key() : 0;
    };
    // Walks the stored child lists, not the virtual ranges, so the levels that a level-of-detail
    // group hides from other walks are sorted too.
    std::vector<BatchSegmentGroup*> pending{this};
    while (!pending.empty()) {
        BatchSegmentGroup* group = pending.back();
        pending.pop_back();
        std::sort(group->m_segments.begin(), group->m_segments.end(),
                  [&key](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
        for (auto it = group->m_children.rbegin(); it != group->m_children.rend(); ++it)
            if (*it)
                pending.push_back(*it);
    }
}

void BatchSegmentGroup::WriteCorners(const aabbox3df& box, Corners& corners)
{
    const vector3df centre = (box.MinEdge + box.MaxEdge) * 0.5f;
    const vector3df half = (box.MaxEdge - box.MinEdge) * 0.5f;
    for (int k = 0; k < 8; ++k) {
        // For x from 2 to 6 the centre is 4 and the half-size 2. Corner 5 is binary 101, so it
        // takes x 6, the maximum y and the minimum z.
        corners[k][0] = (k & 4) ? centre.X + half.X : centre.X - half.X;
        corners[k][1] = (k & 1) ? centre.Y + half.Y : centre.Y - half.Y;
        corners[k][2] = (k & 2) ? centre.Z + half.Z : centre.Z - half.Z;
    }
}

aabbox3df BatchSegmentGroup::ComputeSegmentCorners(ManualBatchSceneNode& batch, std::uint32_t segment) const
{
    auto* mesh = batch.GetBatchMesh();
    auto* record = mesh ? mesh->getSegment(segment) : nullptr;
    // Without a segment or a box, the stored corners stay as they were.
    if (!record || !record->Box)
        return aabbox3df();
    WriteCorners(*record->Box, record->ExtraData.corners);
    return *record->Box;
}

void BatchSegmentGroup::ComputeBounds(ManualBatchSceneNode& batch)
{
    bool first = true;
    for (const std::uint32_t* it = SegmentsBegin(); it != SegmentsEnd(); ++it) {
        const aabbox3df box = ComputeSegmentCorners(batch, *it);
        // The first segment box replaces the old one, so repeated calls do not pile up stale
        // bounds.
        if (first)
            m_box = box;
        else
            m_box.addInternalBox(box);
        first = false;
    }
    for (BatchSegmentGroup* const* it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
        if (!*it)
            continue;
        (*it)->ComputeBounds(batch);
        m_box.addInternalBox((*it)->m_box);
    }
    // Needed again here because the first segment box has overwritten whatever MergeBounds had put
    // into m_box.
    if (m_hasMergedBox)
        m_box.addInternalBox(m_mergedBox);
    WriteCorners(m_box, m_corners);
}

void BatchSegmentGroup::MergeBounds(const aabbox3df& box)
{
    // An empty box has its minimum above its maximum; merging it would spoil the result.
    if (box.MinEdge.X > box.MaxEdge.X)
        return;
    if (m_hasMergedBox)
        m_mergedBox.addInternalBox(box);
    else
        m_mergedBox = box;
    m_hasMergedBox = true;
    m_box.addInternalBox(box);
    WriteCorners(m_box, m_corners);
}

bool BatchSegmentGroup::IsCulledByDistance(const vector3df& eye) const
{
    // A negative limit, the initial state, switches the rule off for both directions.
    if (m_cullDistanceSq < 0.0f)
        return false;
    const vector3df centre = (m_box.MinEdge + m_box.MaxEdge) * 0.5f;
    const float s = eye.getDistanceFromSQ(centre);
    // With a limit of 100 and a centre 12 units away, s is 144: the plain rule culls and the
    // inverted one does not. Equal values cull in neither case.
    return m_inverted ? m_cullDistanceSq > s : m_cullDistanceSq < s;
}
