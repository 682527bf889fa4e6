#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"

#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CTimelineController.h"

namespace zanith {
namespace collada {

CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& set) : m_set(set)
{
    setTimelineController(new CTimelineController);
}

CSceneNodeAnimatorSet::~CSceneNodeAnimatorSet() = default;

void CSceneNodeAnimatorSet::setAnimation(std::int32_t index) { m_animation = index; }

void CSceneNodeAnimatorSet::setCurrentClip(std::int32_t index)
{
    res::SRecord clip;
    if (m_set && m_animation >= 0 && static_cast<std::size_t>(m_animation) < m_set->Libraries.size() && index >= 0)
        clip = m_set->Libraries[static_cast<std::size_t>(m_animation)].getAnimationClip(static_cast<std::uint32_t>(index));
    if (!m_timelineController)
        return;
    const float start = static_cast<float>(clip.i32(4));
    const float end = static_cast<float>(clip.i32(8));
    m_timelineController->setRange(start, end, true);
    m_timelineController->setCurrentClip(index);
}

} // namespace collada
} // namespace zanith
