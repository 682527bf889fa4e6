/*
 * Keeps the animation set it is given; the destructor is defined here, where CAnimationSet's
 * header is included.
 */
#include "zanith/collada/CSceneNodeAnimatorSnapShot.h"

#include "zanith/collada/CAnimationSet.h"

namespace zanith {
namespace collada {

CSceneNodeAnimatorSnapShot::CSceneNodeAnimatorSnapShot(const boost::intrusive_ptr<CAnimationSet>& set) : m_set(set) {}

CSceneNodeAnimatorSnapShot::~CSceneNodeAnimatorSnapShot() = default;

} // namespace collada
} // namespace zanith
