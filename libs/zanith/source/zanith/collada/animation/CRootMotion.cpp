#include "zanith/collada/animation/CRootMotion.h"

#include "zanith/collada/animation/CAnimationTrackHandlers.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace zanith {
namespace collada {

CRootMotion::CRootMotion(scene::ISceneNode* node, const ISceneNodeAnimator* animator)
    : m_rootNode(node), m_trackHandlers(new CAnimationTrackHandlers(animator ? animator->getTargets().get() : nullptr))
{
}

CRootMotion::~CRootMotion() = default;

} // namespace collada
} // namespace zanith
