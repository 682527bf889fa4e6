/*
 * Makes a set animator, then replaces its timeline controller, so that each leaf is timed
 * separately.
 */
#include "level/AnimatorTreeNodeSet.h"

#include "level/CustomTimelineController.h"
#include "level/SceneAnimationSet.h"

AnimatorTreeNodeSet::AnimatorTreeNodeSet(const SceneAnimationSet& set)
{
    m_animator = set.CreateSetAnimator();
    m_animator->setTimelineController(new CustomTimelineController());
}

AnimatorTreeNodeSet::~AnimatorTreeNodeSet() = default;
