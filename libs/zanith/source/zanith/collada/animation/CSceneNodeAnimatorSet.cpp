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
    if (!m_timelineController)
        return;
    res::SRecordTable clips;
    if (m_set && m_animation >= 0 && static_cast<std::size_t>(m_animation) < m_set->Libraries.size())
        clips = m_set->Libraries[static_cast<std::size_t>(m_animation)].getAnimationClipLibrary();
    // An animation without clips plays an empty range.
    if (clips.empty()) {
        m_timelineController->setClipTable(nullptr);
        m_timelineController->setRange(0.f, 0.f, true);
        return;
    }
    m_timelineController->setClipTable(&clips);
    m_timelineController->setCurrentClip(index);
}

} // namespace collada
} // namespace zanith
