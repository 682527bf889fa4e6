#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/res/SRecord.h"

#include <cstdint>

namespace zanith {
namespace collada {

struct SAnimationAccessor;

namespace ps {

// How many particles are born in a step: the birth rate (constant, or from
// a curve driven by the emitter's timeline), scaled by a level-of-detail curve,
// plus a random part; fractions carry over to the next step. Obtains particle
// storage from the manager's budget when the system has none and appends the
// newborns.
class CParticleSystemGenerationModel : public virtual IParticleContext
{
public:
    ~CParticleSystemGenerationModel() override;

    // The first newborn, or the end of m_Particles when none is born.
    SParticle* generate();
    void reset() {}
    void* getParameterAddress(std::uint32_t id) override;

    // Fractional particles carried between steps; between -2 and 2.
    float m_Carry = 0.f;
    float m_BirthRate = 1.f;
    // 0: the rate curve's value at the timeline's time; otherwise the sum of
    // the values of the keys the step passed.
    std::uint32_t m_RateCurveMode = 0;
    res::SRecord m_RateCurve;
    float m_RateScale = 1.f;
    float m_RateVariation = 0.f;
    float m_RateNoiseFrequency = 0.f;
    std::uint32_t m_MaxParticles = 1;
    res::SRecord m_BirthRateLod;

private:
    // The birth rate in particles per second; false when a bound rate curve
    // has no timeline to follow (nothing is born).
    bool getBirthRate(float& rate);
    float sumKeys(const SAnimationAccessor& curve, float time, float& birthRate);
};

// The last key at or before time (milliseconds), searched from the second key
// on, so 0 when time lies before the second key (and for 0 or 1 keys).
std::int32_t findKey(const SAnimationAccessor& accessor, float time);

} // namespace ps
} // namespace collada
} // namespace zanith
