/*
 * Diverts three channels of a node to static callbacks by placing a handler table in the
 * animator's cookie. Playback calls them with raw floats, and they find their object through the
 * table's user data and pass the values to the listeners in order. setEnabled() attaches and
 * detaches the table, and destruction relies on it to detach first.
 */
#include "zanith/collada/animation/CRootMotion.h"

#include "zanith/collada/animation/CMotionListener.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

#include <cstring>

namespace zanith {
namespace collada {

CRootMotion::CRootMotion(scene::ISceneNode* node, const ISceneNodeAnimator* animator, bool listenWithNode)
{
    CAnimationTreeCookie* cookie = animator ? animator->getTargets().get() : nullptr;
    m_trackHandlers = new CAnimationTrackHandlers(cookie);
    m_trackHandlers->setAllTrackHandlers(nullptr, 0);
    m_trackHandlers->userData = this;
    // Enabling before the handlers are set works because the cookie shares this same table and
    // sees later changes to it.
    setEnabled(true);
    m_rootNode = node;
    m_handlingType = HandlingType;
    // Channel type 1 is the node's position; 5 and 9 its quaternion rotations.
    m_trackHandlers->setTargetHandlers(node, 1, moveCallback, m_handlingType);
    m_trackHandlers->setTargetHandlers(node, 5, rotateCallback, m_handlingType);
    m_trackHandlers->setTargetHandlers(node, 9, rotateCallback, m_handlingType);
    if (listenWithNode && node)
        m_listeners.push_back(new CMotionListener(node, false));
}

CRootMotion::~CRootMotion()
{
    // The table's user data is a plain pointer to this object, so it must leave the cookie before
    // the object dies. setEnabled() needs m_trackHandlers for that, hence the reset comes after.
    setEnabled(false);
    m_trackHandlers.reset();
    m_listeners.clear();
}

void CRootMotion::setEnabled(bool enabled)
{
    CAnimationTreeCookie* cookie =
        m_trackHandlers ? CAnimationTreeCookie::fromWeakReference(m_trackHandlers->treeCookie.get()) : nullptr;
    if (!cookie)
        return;
    if (enabled) {
        cookie->TrackHandlers = m_trackHandlers;
        // A table installed since by someone else is left in place when disabling.
        cookie->TargetsDirty = 1;
    } else if (cookie->TrackHandlers == m_trackHandlers) {
        cookie->TrackHandlers.reset();
        cookie->TargetsDirty = 1;
    }
}

void CRootMotion::addNodeListener(scene::ISceneNode* node)
{
    if (node)
        m_listeners.push_back(new CMotionListener(node, true));
}

void CRootMotion::addListener(const boost::intrusive_ptr<IMotionListener>& listener)
{
    if (listener)
        m_listeners.push_back(listener);
}

void CRootMotion::moveCallback(const CAnimationTrackEx*, void*, animation_track::CApplicatorInfo*,
                               SAnimationTrackHandlingType, const void* value, void* userData)
{
    const CRootMotion* motion = static_cast<const CRootMotion*>(userData);
    if (!motion || !value)
        return;
    float v[3];
    // The value is untyped bytes; copying them avoids assuming alignment for float.
    std::memcpy(v, value, sizeof v);
    // A listener must not add listeners to this object from its callback, as growing the vector
    // would invalidate this loop.
    for (const boost::intrusive_ptr<IMotionListener>& listener : motion->m_listeners)
        listener->onMove(v[0], v[1], v[2]);
}

void CRootMotion::rotateCallback(const CAnimationTrackEx*, void*, animation_track::CApplicatorInfo*,
                                 SAnimationTrackHandlingType, const void* value, void* userData)
{
    const CRootMotion* motion = static_cast<const CRootMotion*>(userData);
    if (!motion || !value)
        return;
    float q[4];
    std::memcpy(q, value, sizeof q);
    for (const boost::intrusive_ptr<IMotionListener>& listener : motion->m_listeners)
        listener->onRotate(q[0], q[1], q[2], q[3]);
}

} // namespace collada
} // namespace zanith
