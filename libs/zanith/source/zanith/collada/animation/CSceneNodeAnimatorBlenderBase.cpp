/*
 * Keeps a weight per child and packs the active ones, in child order, at the front of a second
 * array for a blend. setWeight maintains the active count, and normalize trusts that count to tell
 * how many packed entries are current.
 */
#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"

#include <cfloat>

namespace zanith {
namespace collada {

bool CSceneNodeAnimatorBlenderBase::isActive(float weight)
{
    return weight > FLT_EPSILON;
}

void CSceneNodeAnimatorBlenderBase::addChildAnimator(const boost::intrusive_ptr<IReferenceCounted>& child)
{
    m_children.push_back(child);
    m_weights.push_back(0.f);
    m_activeWeights.push_back(0.f);
}

void CSceneNodeAnimatorBlenderBase::setWeight(std::uint32_t child, float weight)
{
    if (child >= m_weights.size())
        return;
    // Taking the old weight out of the count before adding the new one keeps the count right for a
    // change from active to active too.
    if (isActive(m_weights[child]))
        --m_activeCount;
    m_weights[child] = weight;
    if (isActive(m_weights[child]))
        ++m_activeCount;
}

void CSceneNodeAnimatorBlenderBase::prepareWeights()
{
    m_activeWeights.resize(m_weights.size(), 0.f);
    std::size_t k = 0;
    for (const float weight : m_weights)
        if (isActive(weight))
            m_activeWeights[k++] = weight;
    if (!isAdditive())
        normalize();
}

void CSceneNodeAnimatorBlenderBase::normalize()
{
    const std::size_t count = m_activeCount > 0 ? static_cast<std::size_t>(m_activeCount) : 0;
    float sum = 0.f;
    for (std::size_t i = 0; i < count && i < m_activeWeights.size(); ++i)
        sum += m_activeWeights[i];
    if (count == 0 || sum == 0.f) {
        if (!m_activeWeights.empty())
            m_activeWeights[0] = 1.f;
        return;
    }
    // Weights 1 and 3 give a scale of 0.25 and end as 0.25 and 0.75.
    const float scale = 1.f / sum;
    for (std::size_t i = 0; i < count && i < m_activeWeights.size(); ++i)
        m_activeWeights[i] *= scale;
}

} // namespace collada
} // namespace zanith
