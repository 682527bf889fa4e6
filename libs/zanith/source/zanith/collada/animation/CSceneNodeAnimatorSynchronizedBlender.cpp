#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"

#include "zanith/collada/animation/CAnimationSet.h"

#include <algorithm>

namespace zanith {
namespace collada {

CSceneNodeAnimatorSynchronizedBlender::CSceneNodeAnimatorSynchronizedBlender()
    : CSceneNodeAnimatorSynchronizedBlender(nullptr)
{
}

CSceneNodeAnimatorSynchronizedBlender::CSceneNodeAnimatorSynchronizedBlender(
    const boost::intrusive_ptr<CAnimationSet>& set)
    : m_set(set), m_timeline(new CTimelineController)
{
    setTimelineController(m_timeline);
}

CSceneNodeAnimatorSynchronizedBlender::~CSceneNodeAnimatorSynchronizedBlender() = default;

float CSceneNodeAnimatorSynchronizedBlender::childLength(std::uint32_t child) const
{
    const CSceneNodeAnimatorSet* set = child < m_childSets.size() ? m_childSets[child].get() : nullptr;
    const boost::intrusive_ptr<scene::ITimelineController> timeline = set ? set->getTimelineController() : nullptr;
    return timeline ? timeline->getEnd() - timeline->getStart() : 0.f;
}

void CSceneNodeAnimatorSynchronizedBlender::setChildCount(std::uint32_t count)
{
    for (std::uint32_t i = getChildCount(); i > count; --i)
        setWeight(i - 1, 0.f);
    m_childSets.resize(std::min<std::size_t>(m_childSets.size(), count));
    m_children.resize(std::min<std::size_t>(m_children.size(), count));
    while (m_childSets.size() < count) {
        boost::intrusive_ptr<CSceneNodeAnimatorSet> child(new CSceneNodeAnimatorSet(m_set));
        m_childSets.push_back(child);
        m_children.push_back(child);
    }
    m_weights.resize(count, 0.f);
    m_activeWeights.resize(count, 0.f);
}

void CSceneNodeAnimatorSynchronizedBlender::setChildClip(std::uint32_t child, std::int32_t animation,
                                                         std::int32_t clip)
{
    if (child >= m_childSets.size() || !m_childSets[child])
        return;
    const float before = childLength(child);
    m_childSets[child]->setAnimation(animation);
    m_childSets[child]->setCurrentClip(clip);
    m_durationSum = m_durationSum + (childLength(child) - before) * m_weights[child];
    refitTimeline();
}

void CSceneNodeAnimatorSynchronizedBlender::setChildNodeWord(std::uint32_t word)
{
    for (std::uint32_t i = 0; i < m_weights.size() && i < m_childSets.size(); ++i)
        if (m_childSets[i])
            m_childSets[i]->setNodeWord(word);
}

boost::intrusive_ptr<CSceneNodeAnimatorSet> CSceneNodeAnimatorSynchronizedBlender::getChildAnimator(
    std::uint32_t child) const
{
    return child < m_childSets.size() ? m_childSets[child] : nullptr;
}

void CSceneNodeAnimatorSynchronizedBlender::setWeight(std::uint32_t child, float weight)
{
    if (child >= m_weights.size())
        return;
    m_durationSum = m_durationSum + (weight - m_weights[child]) * childLength(child);
    refitTimeline();
    CSceneNodeAnimatorBlenderBase::setWeight(child, weight);
}

void CSceneNodeAnimatorSynchronizedBlender::refitTimeline()
{
    const float oldEnd = m_timeline->getEnd();
    const float time = m_timeline->getCurrentTime();
    m_timeline->setRange(0.f, m_durationSum, false);
    m_timeline->setCurrentTime(oldEnd == 0.f ? 0.f : m_durationSum * time / oldEnd);
}

} // namespace collada
} // namespace zanith
