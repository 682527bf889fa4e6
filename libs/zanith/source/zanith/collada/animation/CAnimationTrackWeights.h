#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/CAnimationFilter.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {

// One weight per track of an animation set bound to one animated object, with
// three masks that sort the tracks into full (exactly 1), zero (exactly 0) and
// partial weight; every track is in exactly one of them.
class CAnimationTrackWeights : public IReferenceCounted
{
public:
    using Filter = detail::CAnimationFilter<>;

    explicit CAnimationTrackWeights(const CAnimationTreeCookie* cookie);
    ~CAnimationTrackWeights() override;

    void setAllWeights(float weight);
    // An index at or beyond the weights is ignored.
    void setWeight(std::int32_t track, float weight);
    void setWeightForTarget(const void* target, float weight);
    void setWeightForKind(std::uint32_t kind, float weight);
    void setWeightForTargetAndKind(const void* target, std::uint32_t kind, float weight);

    const Filter& getMask(bool zero) const { return zero ? *m_zeroMask : *m_fullMask; }
    const Filter& getPartialMask() const { return *m_partialMask; }
    const std::vector<float>& getWeights() const { return m_weights; }

private:
    void setWeights(const void* target, bool byTarget, std::uint32_t kind, bool byKind, float weight);

    std::vector<float> m_weights;
    boost::intrusive_ptr<IWeakReference> m_cookie;
    boost::intrusive_ptr<Filter> m_partialMask;
    boost::intrusive_ptr<Filter> m_fullMask;
    boost::intrusive_ptr<Filter> m_zeroMask;
};

} // namespace collada
} // namespace zanith
