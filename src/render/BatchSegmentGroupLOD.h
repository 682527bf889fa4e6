#pragma once

#include "render/BatchSegmentGroup.h"

// A level-of-detail group: its child list holds the levels (index 0 the
// finest, null a missing level); walks see no children and only the current
// level's segments. Levels switch by the squared view distance against a
// shared table of ten switch distances.
class BatchSegmentGroupLOD : public BatchSegmentGroup
{
public:
    static constexpr std::uint32_t kLevelCount = 10;
    // Squared distance from which level L may be used; set by the first
    // construction.
    static const float* c_distancesSQ;

    BatchSegmentGroupLOD();

    BatchSegmentGroup* const* ChildrenBegin() const override { return ChildrenEnd(); }
    const std::uint32_t* SegmentsBegin() const override;
    const std::uint32_t* SegmentsEnd() const override;
    void ChooseFixedLevel() override;
    // Ignores both arguments: the level scene's view distance of the box
    // centre picks the level, level 0 without a camera or behind it.
    void UpdateLevel(const zanith::core::vector3df& eye, const zanith::core::plane3df* plane) override;

    void SetLevel(std::uint32_t level) { m_currentLevel = level; }
    std::uint32_t GetLevel() const { return m_currentLevel; }
    // The highest level whose entry exists and whose switch distance is at
    // most distanceSq; unchanged when none qualifies. Levels past the table
    // are never chosen.
    void SelectLevelByDistance(float distanceSq);

private:
    std::uint32_t m_currentLevel = 0;
};
