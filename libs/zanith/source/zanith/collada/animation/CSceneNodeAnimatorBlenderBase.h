#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {

// The weights of a blending animator, one per child, and how many of them are
// active (strictly above FLT_EPSILON). Weights are stored as given: no clamping,
// no normalisation; the active weights handed to a blend are prepared from
// them before each blend. The blend word is the mode: 0 a weighted average, 1
// additive.
class CSceneNodeAnimatorBlenderBase
{
public:
    static constexpr std::uint32_t AverageMode = 0;
    static constexpr std::uint32_t AdditiveMode = 1;

    std::uint32_t getChildCount() const { return static_cast<std::uint32_t>(m_weights.size()); }
    float getWeight(std::uint32_t child) const { return child < m_weights.size() ? m_weights[child] : 0.f; }
    std::int32_t getActiveCount() const { return m_activeCount; }
    std::uint32_t getBlendWord() const { return m_blendWord; }
    void setBlendWord(std::uint32_t word) { m_blendWord = word; }
    bool isAdditive() const { return m_blendWord == AdditiveMode; }
    const std::vector<float>& getActiveWeights() const { return m_activeWeights; }

    // Appends a child (null accepted) with weight 0.
    void addChildAnimator(const boost::intrusive_ptr<IReferenceCounted>& child);
    // A child index beyond the children is ignored.
    void setWeight(std::uint32_t child, float weight);

    // Whether a weight takes part in a blend.
    static bool isActive(float weight);
    // Copies the active weights, in child order, to the front of the active
    // weights; in average mode they are then normalised.
    void prepareWeights();
    // Divides the first activeCount active weights by their sum; when there is
    // none or the sum is 0, the first active weight becomes 1.
    void normalize();

protected:
    std::vector<float> m_weights;
    std::vector<float> m_activeWeights;
    std::vector<boost::intrusive_ptr<IReferenceCounted>> m_children;
    std::int32_t m_activeCount = 0;
    std::uint32_t m_blendWord = AverageMode;
};

} // namespace collada
} // namespace zanith
