/*
 * Works out how many particles are born in a step and appends them. generate takes the rate from a
 * fixed value or an animated curve, scales it by a level-of-detail curve, adds random variation
 * and carries the fractional rest into the next step. It returns the first newborn, or the end of
 * the particle array when there is none. Storage is requested from the manager only when a birth
 * finds no capacity.
 */
#include "zanith/collada/particlesystem/CParticleSystemGenerationModel.h"

#include "zanith/collada/animation/CTrackKeys.h"
#include "zanith/collada/animation/SKeyTimes.h"
#include "zanith/collada/particlesystem/CParticleSystem.h"
#include "zanith/collada/particlesystem/CParticleSystemManager.h"
#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/collada/particlesystem/particleCurves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// Truncation toward zero that stays defined for values no count can reach.
std::int64_t truncated(float value)
{
    // The negated test also catches NaN, which gives 0. Converting a float beyond the integer's
    // range is undefined, hence the limits; two of them still add up safely in 64 bits.
    if (!(std::fabs(value) < 4.0e9f))
        return value > 0.f ? 4000000000LL : (value < 0.f ? -4000000000LL : 0);
    return static_cast<std::int64_t>(value);
}

} // namespace

std::int32_t findKey(const SAnimationAccessor& accessor, float time)
{
    const SKeyTimes keys = SKeyTimes::of(accessor);
    return static_cast<std::int32_t>(keys.search(keys.toKeyUnit(time)));
}

CParticleSystemGenerationModel::~CParticleSystemGenerationModel() = default;

// Adds up the curve's values at the keys from the previous step's time to the current one. The
// caller must have checked the animator and its timeline, which are used here without a test.
float CParticleSystemGenerationModel::sumKeys(const SAnimationAccessor& curve, float time, float& birthRate)
{
    const scene::ITimelineController& timeline = *m_Animator->getTimelineController();
    const float s = timeline.getCurrentClipStart();
    const float e = timeline.getCurrentClipEnd();
    // Curve time is in milliseconds and the step in seconds.
    float p = time - 1000.f * m_DeltaTime;
    const float range = e - s;
    if (timeline.isLooping() && range > 0.f) {
        // Wraps the earlier time into the clip. For a clip from 0 to 1000, time 20 and a step of
        // 0.05 s, it is -30, which becomes 970.
        float m = std::fmod(p - s, range);
        if (m < 0.f)
            m += range;
        // Adding the range to a tiny negative remainder can round to the range itself, which
        // belongs to the clip's start.
        if (!(m < range))
            m = 0.f;
        p = s + m;
    } else if (s > p) {
        p = s;
    }

    const std::int32_t k1 = findKey(curve, time);
    const std::int32_t k0 = findKey(curve, p);
    // No key was passed, so the rate is the curve's value at the current time.
    if (k0 == k1)
        return birthRate = getCurveFloat(curve, time);

    const animation_track::CTrackKeys values(curve, animation_track::EKeyType::Float, 1);
    auto add = [&](std::int32_t from, std::int32_t to) {
        float sum = 0.f;
        for (std::int32_t k = from; k <= to; ++k)
            sum += values.get(k, 0);
        return sum;
    };
    birthRate = 0.f;
    // The clip wrapped within the step: the keys from its start to now and those from the earlier
    // key to its end are summed. Both ends of each run count.
    if (p > time) {
        birthRate += add(findKey(curve, s), k1);
        birthRate += add(k0, findKey(curve, e));
    } else {
        birthRate += add(k0, k1);
    }
    return birthRate;
}

bool CParticleSystemGenerationModel::getBirthRate(float& rate)
{
    if (m_RateCurve && m_AnimationBlock) {
        const SAnimationAccessor curve = getAccessor(*this, m_RateCurve);
        // A curve without keys is no curve at all.
        if (isCurveReadable(curve)) {
            if (!m_Animator || !m_Animator->getTimelineController())
                return false;
            const float t = m_Animator->getTimelineController()->getCurrentTime();
            // The curve's result overwrites m_BirthRate, while the scale is applied only to the
            // output, so it does not build up from step to step.
            if (m_RateCurveMode == 0)
                m_BirthRate = getCurveFloat(curve, t);
            else
                sumKeys(curve, t, m_BirthRate);
        }
    }
    rate = m_RateScale * m_BirthRate;
    return true;
}

SParticle* CParticleSystemGenerationModel::generate()
{
    float rate;
    if (!getBirthRate(rate))
        return m_Particles.data() + m_Particles.size();

    float variation = m_RateVariation;
    if (m_BirthRateLod && m_AnimationBlock) {
        const SAnimationAccessor curve = getAccessor(*this, m_BirthRateLod);
        if (isCurveReadable(curve)) {
            const float factor = getCurveFloat(curve, getCurveLength(curve) * m_LodFactor);
            rate *= factor;
            variation *= factor;
        }
    }

    const float base = m_Carry + rate * m_DeltaTime;
    const float r = m_RateNoiseFrequency == 0.f ? 2.f * minstdNext(m_RandomState) - 1.f
                                                : m_SmoothRandom.getCentered(16, m_RateNoiseFrequency, m_Time, 1.f);
    const float extra = variation * m_DeltaTime * r;
    // Both parts are truncated separately and the rest is carried. A base of 3.5 and an extra of
    // 0.4 give 3 births and a carry of 0.9. A negative count is dropped, not owed.
    const std::int64_t n = truncated(base) + truncated(extra);
    m_Carry = base + extra - static_cast<float>(n);
    if (n <= 0)
        return m_Particles.data() + m_Particles.size();

    const std::int64_t before = static_cast<std::int64_t>(m_Particles.size());
    std::int64_t target = before + n;
    // A maximum of 0 means no limit. Births cut off here are lost, as the carry is already
    // settled.
    if (m_MaxParticles != 0 && target > m_MaxParticles)
        target = m_MaxParticles;
    target = std::min<std::int64_t>(target, std::numeric_limits<std::int32_t>::max());

    if (m_Particles.capacity() == 0) {
        CParticleSystemManager& manager = CParticleSystemManager::getInstance();
        // Asks others to give up only the excess: with a budget of 10000, 9500 reserved and a
        // maximum of 800, that is 300.
        const std::uint64_t need = static_cast<std::uint64_t>(m_MaxParticles) + manager.getReservedParticles();
        const std::uint32_t budget = manager.getParticleBudget();
        if (budget < need)
            manager.reclaimParticles(static_cast<std::int64_t>(need - budget));
        manager.allocateParticles(getParticleSystem(), m_MaxParticles);
    }

    // If the maximum was lowered below the current count, target is smaller than before; the array
    // then shrinks and no particle counts as newborn.
    const std::size_t first = static_cast<std::size_t>(std::min(target, before));
    setParticleCount(static_cast<std::int32_t>(target));
    CParticleSystem* system = getParticleSystem();
    for (std::size_t i = first; i < m_Particles.size(); ++i)
        m_Particles[i].stripIndex = system->getFreeStripIndex();
    // The address is taken after the resize, which may move the array, and is bounded by the size
    // actually reached.
    return m_Particles.data() + std::min(first, m_Particles.size());
}

// A value written to m_BirthRate through id 8 lasts only while no readable rate curve replaces it.
void* CParticleSystemGenerationModel::getParameterAddress(std::uint32_t id)
{
    switch (id) {
    case 8: return &m_BirthRate;
    case 9: return &m_RateCurve;
    case 10: return &m_RateCurveMode;
    case 11: return &m_RateScale;
    case 12: return &m_RateVariation;
    case 13: return &m_RateNoiseFrequency;
    case 14: return &m_MaxParticles;
    case 94: return &m_BirthRateLod;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
