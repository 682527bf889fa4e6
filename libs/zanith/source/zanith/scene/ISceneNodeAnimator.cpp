#include "zanith/scene/ISceneNodeAnimator.h"

namespace zanith {
namespace scene {

void ISceneNodeAnimator::setCurrentClip(std::int32_t index)
{
    if (m_timelineController)
        m_timelineController->setCurrentClip(index);
}

void ISceneNodeAnimator::setCurrentClipByName(const char* name)
{
    if (m_timelineController)
        m_timelineController->setCurrentClipByName(name);
}

std::int32_t ISceneNodeAnimator::findClip(const char* name)
{
    return m_timelineController ? m_timelineController->findClip(name) : -1;
}

void ISceneNodeAnimator::setTimelineController(const boost::intrusive_ptr<ITimelineController>& controller)
{
    // Copy first: the argument may be a reference to the member itself.
    boost::intrusive_ptr<ITimelineController> held(controller);
    m_timelineController.swap(held);
}

} // namespace scene
} // namespace zanith
