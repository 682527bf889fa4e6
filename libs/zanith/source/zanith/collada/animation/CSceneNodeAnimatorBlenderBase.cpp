#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"

#include <cfloat>

namespace zanith {
namespace collada {

void CSceneNodeAnimatorBlenderBase::addChildAnimator(const boost::intrusive_ptr<IReferenceCounted>& child)
{
    m_children.push_back(child);
    m_weights.push_back(0.f);
    m_childValues.push_back(0.f);
}

void CSceneNodeAnimatorBlenderBase::setWeight(std::uint32_t child, float weight)
{
    if (child >= m_weights.size())
        return;
    if (m_weights[child] > FLT_EPSILON)
        --m_activeCount;
    m_weights[child] = weight;
    if (m_weights[child] > FLT_EPSILON)
        ++m_activeCount;
}

} // namespace collada
} // namespace zanith
