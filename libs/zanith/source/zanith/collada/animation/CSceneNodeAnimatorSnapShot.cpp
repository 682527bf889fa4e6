#include "zanith/collada/animation/CSceneNodeAnimatorSnapShot.h"

#include "zanith/collada/animation/CAnimationSet.h"

namespace zanith {
namespace collada {

CSceneNodeAnimatorSnapShot::CSceneNodeAnimatorSnapShot(const boost::intrusive_ptr<CAnimationSet>& set) : m_set(set) {}

CSceneNodeAnimatorSnapShot::~CSceneNodeAnimatorSnapShot() = default;

} // namespace collada
} // namespace zanith
