/*
 * Takes the node's animator from the animation set, which creates it for snapshots.
 */
#include "level/AnimatorTreeNodeSnapShot.h"

#include "level/SceneAnimationSet.h"

AnimatorTreeNodeSnapShot::AnimatorTreeNodeSnapShot(const SceneAnimationSet& set)
{
    m_animator = set.CreateSnapShotAnimator();
}

AnimatorTreeNodeSnapShot::~AnimatorTreeNodeSnapShot() = default;
