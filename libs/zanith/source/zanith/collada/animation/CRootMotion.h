#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace scene {
class ISceneNode;
}
namespace collada {

class CAnimationTrackHandlers;
class ISceneNodeAnimator;

// The root motion of an animator bound to a scene-database root, which keeps
// it. So far only its pairing: the root it moves and the track handlers over
// the animator's targets cookie (named weakly, so neither the animator nor the
// cookie is kept alive); moving the node comes with root motion itself.
class CRootMotion : public IReferenceCounted
{
public:
    CRootMotion(scene::ISceneNode* node, const ISceneNodeAnimator* animator);
    ~CRootMotion() override;

    // The node holds the root motion, so the root motion does not hold the node.
    scene::ISceneNode* getRootNode() const { return m_rootNode; }
    const boost::intrusive_ptr<CAnimationTrackHandlers>& getTrackHandlers() const { return m_trackHandlers; }

private:
    scene::ISceneNode* m_rootNode;
    boost::intrusive_ptr<CAnimationTrackHandlers> m_trackHandlers;
};

} // namespace collada
} // namespace zanith
