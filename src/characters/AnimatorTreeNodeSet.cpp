/*
 * Wraps an animator made from an animation set and gives it a timeline controller of its own.
 */
#include "characters/AnimatorTreeNodeSet.h"

#include "characters/CustomTimelineController.h"
#include "level/SceneAnimationSet.h"

AnimatorTreeNodeSet::AnimatorTreeNodeSet(const SceneAnimationSet& set)
{
    m_animator = set.CreateSetAnimator();
    m_animator->setTimelineController(new CustomTimelineController());
}

AnimatorTreeNodeSet::~AnimatorTreeNodeSet() = default;
