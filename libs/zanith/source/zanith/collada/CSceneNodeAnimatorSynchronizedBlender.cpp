/*
 * Keeps a blender's timeline as long as the weighted sum of its children's clip lengths, adjusting
 * that sum with each weight change.
 */
#include "zanith/collada/CSceneNodeAnimatorSynchronizedBlender.h"

namespace zanith {
namespace collada {

void CSceneNodeAnimatorSynchronizedBlender::addChild(const boost::intrusive_ptr<CTimelineController>& childTimeline)
{
    // setWeight checks its index against m_weights but also uses it here, so both lists must stay
    // in step.
    addChildAnimator(childTimeline);
    m_childTimelines.push_back(childTimeline);
}

void CSceneNodeAnimatorSynchronizedBlender::setWeight(std::uint32_t child, float weight)
{
    if (child >= m_weights.size())
        return;
    const CTimelineController* timeline = m_childTimelines[child].get();
    const float length = timeline ? timeline->getEnd() - timeline->getStart() : 0.f;
    // Needs the old weight, so the base stores the new one last. Going from 0.25 to 0.75 on a 1000
    // ms clip adds 500.
    m_durationSum = m_durationSum + (weight - m_weights[child]) * length;
    refitTimeline();
    CSceneNodeAnimatorBlenderBase::setWeight(child, weight);
}

void CSceneNodeAnimatorSynchronizedBlender::refitTimeline()
{
    // Read before setRange replaces it: time 250 of 1000 becomes 500 of 2000. An old end of 0 has
    // no phase, so time restarts at 0.
    const float oldEnd = m_timeline->getEnd();
    const float time = m_timeline->getCurrentTime();
    m_timeline->setRange(0.f, m_durationSum, false);
    m_timeline->setCurrentTime(oldEnd == 0.f ? 0.f : m_durationSum * time / oldEnd);
}

} // namespace collada
} // namespace zanith
