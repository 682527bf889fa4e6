/*
 * Chooses one child of a level-of-detail group and presents that child's segments as the group's
 * own. ChooseFixedLevel, UpdateLevel or SetLevel changes the current level, and the segment range
 * is looked up through it on each call, so begin and end must be fetched without a level change
 * between them.
 */
#include "render/BatchSegmentGroupLOD.h"

#include <algorithm>

#include "level/CustomSceneManager.h"
#include "records/PerformanceProfile.h"
#include "render/CustomColladaFactory.h"

namespace {
// The squares of 0, 450, 675, 1012, 1518, 2278, 3417, 5125, 7687 and 11531
// world units as 32-bit floats.
const float k_distancesSQ[BatchSegmentGroupLOD::kLevelCount] = {
    0.0f,       202500.0f,   455625.0f,   1024144.0f,  2304324.0f,
    5189284.0f, 11675889.0f, 26265624.0f, 59089968.0f, 132963960.0f};
} // namespace

const float* BatchSegmentGroupLOD::c_distancesSQ = nullptr;

BatchSegmentGroupLOD::BatchSegmentGroupLOD()
{
    if (!c_distancesSQ)
        c_distancesSQ = k_distancesSQ;
}

const std::uint32_t* BatchSegmentGroupLOD::SegmentsBegin() const
{
    // A missing level and an index past the list both give null, hence an empty range. The
    // qualified call returns the level's own stored list and bypasses virtual dispatch.
    const BatchSegmentGroup* level = GetChild(m_currentLevel);
    return level ? level->BatchSegmentGroup::SegmentsBegin() : nullptr;
}

const std::uint32_t* BatchSegmentGroupLOD::SegmentsEnd() const
{
    const BatchSegmentGroup* level = GetChild(m_currentLevel);
    return level ? level->BatchSegmentGroup::SegmentsEnd() : nullptr;
}

void BatchSegmentGroupLOD::SelectLevelByDistance(float distanceSq)
{
    const std::uint32_t count = std::min<std::uint32_t>(GetChildCount(), kLevelCount);
    // Runs from coarse to fine. With four levels and a squared distance of 500000, level 3 needs
    // 1024144 and fails, and level 2 needs 455625 and is taken.
    for (std::uint32_t level = count; level-- > 0;)
        if (m_children[level] && c_distancesSQ[level] <= distanceSq) {
            m_currentLevel = level;
            return;
        }
}

void BatchSegmentGroupLOD::ChooseFixedLevel()
{
    // Level 0 stands unless the profile flag is set; then level 1 is preferred, next the lowest
    // existing level from 2 up.
    m_currentLevel = 0;
    if (!CustomColladaFactory::ActiveProfile().Flag(CustomColladaFactory::kFullDetailFlag))
        return;
    if (GetChild(1)) {
        m_currentLevel = 1;
        return;
    }
    for (std::uint32_t level = 2; level < GetChildCount(); ++level)
        if (m_children[level]) {
            m_currentLevel = level;
            return;
        }
}

void BatchSegmentGroupLOD::UpdateLevel(const zanith::core::vector3df& /*eye*/, const zanith::core::plane3df* /*plane*/)
{
    const zanith::core::vector3df centre = (GetBox().MinEdge + GetBox().MaxEdge) * 0.5f;
    const CustomSceneManager* scene = CustomSceneManager::s_instance;
    // A missing scene gives -1, which shares the negative path to level 0.
    const float distanceSq = scene ? scene->GetViewDistanceSq(centre) : -1.0f;
    if (distanceSq >= 0.0f)
        SelectLevelByDistance(distanceSq);
    else
        m_currentLevel = 0;
}
