#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {

// The weights of a blending animator, one per child, and how many of them are
// active (strictly above FLT_EPSILON). Weights are stored as given: no clamping,
// no normalisation.
class CSceneNodeAnimatorBlenderBase
{
public:
    std::uint32_t getChildCount() const { return static_cast<std::uint32_t>(m_weights.size()); }
    float getWeight(std::uint32_t child) const { return child < m_weights.size() ? m_weights[child] : 0.f; }
    std::int32_t getActiveCount() const { return m_activeCount; }
    std::uint32_t getBlendWord() const { return m_blendWord; }
    void setBlendWord(std::uint32_t word) { m_blendWord = word; }

    // Appends a child (null accepted) with weight 0.
    void addChildAnimator(const boost::intrusive_ptr<IReferenceCounted>& child);
    // A child index beyond the children is ignored.
    void setWeight(std::uint32_t child, float weight);

protected:
    std::vector<float> m_weights;
    std::vector<float> m_childValues;
    std::vector<boost::intrusive_ptr<IReferenceCounted>> m_children;
    std::int32_t m_activeCount = 0;
    std::uint32_t m_blendWord = 0;
};

} // namespace collada
} // namespace zanith
