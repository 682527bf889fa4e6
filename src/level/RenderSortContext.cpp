/*
 * Regroups transparent entries so that those sharing a material state are drawn together, without
 * moving one ahead of a waiting entry whose screen circle it overlaps. The constructor takes the
 * projection values from the active camera. Build turns entries into records with a circle and a
 * state key, then empties them in passes that swap between two lists. Each pass emits the entries
 * of at most one non-zero key and holds the rest for the next.
 */
#include "level/RenderSortContext.h"

#include <algorithm>
#include <cmath>

#include "level/CustomSceneManager.h"
#include "graphics/RenderSettings.h"
#include "render/ManualBatchSceneNode.h"
#include "zanith/scene/ICameraSceneNode.h"

// The records are allocated once at full size because the lists hold pointers into them, which a
// reallocation would leave dangling.
RenderSortContext::RenderSortContext(CustomSceneManager* owner) : m_owner(owner), m_records(k_maxRecords)
{
    m_lists[0].assign(k_maxRecords, nullptr);
    m_lists[1].assign(k_maxRecords, nullptr);
    zanith::scene::ICameraSceneNode* camera = owner ? owner->getActiveCamera() : nullptr;
    if (!camera)
        return;
    m_viewProjection.setbyproduct(camera->getProjectionMatrix(), camera->getViewMatrix());
    m_near = camera->getNearValue();
    const float far = camera->getFarValue();
    // A camera without depth range or field of view gives every entry size 0.
    const float divisor = far * camera->getFOV();
    m_projectionScale = divisor != 0.0f ? (far - m_near) / divisor : 0.0f;
}

bool RenderSortContext::OverlapsHeld(const SortRecord& record, std::size_t held) const
{
    if (record.screenSize == 0.0f)
        return false;
    for (std::size_t i = 0; i < m_listCounts[held]; ++i) {
        const SortRecord& other = *m_lists[held][i];
        if (other.screenSize == 0.0f)
            continue;
        const float dx = record.screenX - other.screenX;
        const float dy = record.screenY - other.screenY;
        const float reach = record.screenSize + other.screenSize;
        // Comparing squares avoids a root. Centres 0.3 apart with sizes 0.1 and 0.25 overlap (0.09
        // < 0.1225); circles that just touch do not.
        if (dx * dx + dy * dy < reach * reach)
            return true;
    }
    return false;
}

// The records point into list, so it must not change during the call, nor be the vector returned
// earlier, which is cleared first. The result is valid until the next call.
std::vector<TransparentRenderEntry>& RenderSortContext::Build(const std::vector<TransparentRenderEntry>& list)
{
    m_output.clear();
    m_recordCount = 0;
    m_listCounts[0] = m_listCounts[1] = 0;
    m_currentList = 0;

    const float minimumSize = RenderSettings::s_minimumScreenSize;
    const float sortDistanceSq = RenderSettings::s_sortDistance * RenderSettings::s_sortDistance;
    auto* batchNode = m_owner ? dynamic_cast<ManualBatchSceneNode*>(m_owner->m_batchNode.get()) : nullptr;
    const float* m = m_viewProjection.pointer();

    std::size_t next = 0;
    for (; next < list.size() && m_recordCount < k_maxRecords; ++next) {
        const TransparentRenderEntry& entry = list[next];
        // The distance key may be below zero by the node's camera offset.
        const float dist = std::sqrt(std::max(entry.distance, 0.0f));
        zanith::core::aabbox3df box(0, 0, 0, 0, 0, 0);
        // A batch segment is measured by its own box; without one, the node's box for that part is
        // used.
        const zanith::core::aabbox3df* segmentBox =
            batchNode && entry.node == batchNode
                ? batchNode->GetSegmentBox(entry.renderData)
                : nullptr;
        if (segmentBox)
            box = *segmentBox;
        else if (entry.node)
            box = entry.node->getBoundingBox(entry.renderData);

        const zanith::core::vector3df c = box.getCenter();
        const float x = c.X * m[0] + c.Y * m[4] + c.Z * m[8] + m[12];
        const float y = c.X * m[1] + c.Y * m[5] + c.Z * m[9] + m[13];
        const float w = c.X * m[3] + c.Y * m[7] + c.Z * m[11] + m[15];
        // At or in front of the near plane the projected size has no
        // meaning: such an entry is never dropped and never overlaps.
        const float ahead = dist - m_near;
        // With near 10, far 100 and a field of view of 1 the scale is 0.9; an entry at distance 19
        // with a box diagonal of 4 gets 0.9 / 9 * 0.5 * 4 = 0.2.
        const float size = ahead > 0.0f ? (m_projectionScale / ahead) * 0.5f * (box.MaxEdge - box.MinEdge).getLength()
                                        : 0.0f;
        // Only entries both small and far are dropped, and they use up no record.
        if (size != 0.0f && size <= minimumSize && dist * dist >= sortDistanceSq)
            continue;

        SortRecord& record = m_records[m_recordCount++];
        record.screenX = w != 0.0f ? x / w : 0.0f;
        record.screenY = w != 0.0f ? y / w : 0.0f;
        // A size that is not finite passes the test above and is stored as 0, so the overlap test
        // ignores it.
        record.screenSize = std::isfinite(size) ? size : 0.0f;
        record.entry = &entry;
        record.key = entry.material ? GetMaterialStateKey(entry.material) : 0;
        m_lists[0][m_listCounts[0]++] = &record;
    }

    const auto emit = [this](const SortRecord* record) { m_output.push_back(*record->entry); };
    // Each pass emits at least its first record, so the lists shrink until both are empty.
    while (m_listCounts[m_currentList] > 0) {
        const std::size_t current = m_currentList;
        const std::size_t other = 1 - current;
        m_listCounts[other] = 0;
        SortRecord* const* records = m_lists[current].data();
        const std::size_t count = m_listCounts[current];
        const auto hold = [this, other](SortRecord* record) { m_lists[other][m_listCounts[other]++] = record; };

        std::size_t r = 0;
        // Leading records with key 0, such as those without a material, are drawn at once and
        // start no group.
        while (r < count && records[r]->key == 0)
            emit(records[r++]);
        if (r < count) {
            const std::uint64_t key = records[r]->key;
            emit(records[r++]);
            while (r < count && records[r]->key == key)
                emit(records[r++]);
            // For keys A, B, A the B is held. The second A is drawn before it if their circles are
            // apart, giving A, A, B; otherwise it waits too and the order stays A, B, A.
            for (; r < count; ++r) {
                SortRecord* record = records[r];
                if (record->key != key) {
                    hold(record);
                } else if (OverlapsHeld(*record, other)) {
                    // Drawing it now would put it in front of an entry it
                    // overlaps: it and everything after it wait.
                    for (; r < count; ++r)
                        hold(records[r]);
                    break;
                } else {
                    emit(record);
                }
            }
        }
        m_currentList = other;
    }

    // Entries beyond the record limit follow in their given order, neither grouped nor tested for
    // size.
    for (; next < list.size(); ++next)
        m_output.push_back(list[next]);
    return m_output;
}
