#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/IMotionListener.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace scene {
class ISceneNode;
}
namespace collada {

class ISceneNodeAnimator;

// Takes a root node's own position and rotation tracks away from the node
// (through track handlers installed in the animator's targets cookie) and
// hands their change since the previous evaluation to its motion listeners,
// so that a looping animation carries the node along instead of putting it
// back. The node keeps its root motion, so the root motion names the node
// without holding it; the cookie is named weakly too.
class CRootMotion : public IReferenceCounted
{
public:
    // The handling type of every root track: the change on each component.
    static constexpr SAnimationTrackHandlingType HandlingType = 0x55;

    // With listenWithNode the node itself listens (without being held).
    CRootMotion(scene::ISceneNode* node, const ISceneNodeAnimator* animator, bool listenWithNode = true);
    ~CRootMotion() override;
    CRootMotion(const CRootMotion&) = delete;
    CRootMotion& operator=(const CRootMotion&) = delete;

    // Installs the handlers in the cookie again, or takes them out (only
    // when they are still the cookie's); nothing once the cookie is gone.
    void setEnabled(bool enabled);
    // Another node moved by this motion, held by its listener.
    void addNodeListener(scene::ISceneNode* node);
    void addListener(const boost::intrusive_ptr<IMotionListener>& listener);

    // Track handlers; the user data is the root motion.
    static void moveCallback(const CAnimationTrackEx* track, void* target,
                             animation_track::CApplicatorInfo* applicatorInfo, SAnimationTrackHandlingType handlingType,
                             const void* value, void* userData);
    static void rotateCallback(const CAnimationTrackEx* track, void* target,
                               animation_track::CApplicatorInfo* applicatorInfo,
                               SAnimationTrackHandlingType handlingType, const void* value, void* userData);

    scene::ISceneNode* getRootNode() const { return m_rootNode; }
    const std::vector<boost::intrusive_ptr<IMotionListener>>& getListeners() const { return m_listeners; }
    const boost::intrusive_ptr<CAnimationTrackHandlers>& getTrackHandlers() const { return m_trackHandlers; }

private:
    scene::ISceneNode* m_rootNode = nullptr;
    std::vector<boost::intrusive_ptr<IMotionListener>> m_listeners;
    SAnimationTrackHandlingType m_handlingType = 0;
    boost::intrusive_ptr<CAnimationTrackHandlers> m_trackHandlers;
};

} // namespace collada
} // namespace zanith
