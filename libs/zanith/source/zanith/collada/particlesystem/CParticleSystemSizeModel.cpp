/*
 * Gives each newborn a base size within the variation around the set size, then rescales it by age
 * and level of detail. The birth pass stores the base size, and each update that finds a readable
 * curve derives the current size from it again, so the factors do not compound from step to step.
 * Times, random state and world scale come from the particle context base.
 */
#include "zanith/collada/particlesystem/CParticleSystemSizeModel.h"

#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/collada/particlesystem/particleCurves.h"

namespace zanith {
namespace collada {
namespace ps {

namespace {

core::vector3df sampleVector(const SFactorCurve& curve, float factor)
{
    // Zeroed so that a component the curve does not write reads 0.
    float value[8] = {};
    curve.getValue(factor, value);
    return core::vector3df(value[0], value[1], value[2]);
}

} // namespace

CParticleSystemSizeModel::~CParticleSystemSizeModel() = default;

void CParticleSystemSizeModel::initParticles(SParticle* first, SParticle* last)
{
    const float* size = &m_Size.X;
    const float* variation = &m_SizeVariation.X;
    const float* frequency = &m_SizeVariationFrequency.X;
    // One non-zero frequency moves all three axes to the smooth series; an axis left at 0 then
    // reads the series' first sample for each particle.
    const bool plain = frequency[0] == 0.f && frequency[1] == 0.f && frequency[2] == 0.f;
    // Births are spaced through the step: the first falls one interval after the step's start.
    float t = m_Time - m_DeltaTime;
    for (SParticle* p = first; p != last; ++p) {
        t += m_BirthInterval;
        float* base = &p->baseSize.X;
        if (m_Uniform == 0) {
            for (std::uint16_t i = 0; i < 3; ++i) {
                const float r = plain ? minstdNext(m_RandomState) : m_SmoothRandom.get(3 + i, frequency[i], t);
                // Size 2, variation 0.5 and r 0.75 give 1.5 + 0.75 = 2.25.
                base[i] = (size[i] - variation[i]) + 2.f * variation[i] * r;
            }
        } else {
            // Only the X variation and frequency count here.
            const float a = variation[0];
            const float o = frequency[0] == 0.f ? -a + minstdNext(m_RandomState) * 2.f * a
                                                : m_SmoothRandom.getCentered(3, frequency[0], t, a);
            p->baseSize = m_Size + core::vector3df(o, o, o);
        }
        if (m_ScaleSizes)
            p->baseSize *= m_WorldScale;
        p->size = p->baseSize * m_SizeScale.Value;
    }
}

void CParticleSystemSizeModel::updateParticles(SParticle* first, SParticle* last)
{
    const SFactorCurve lodCurve(*this, m_SizeLodCurve, true);
    const core::vector3df lod = lodCurve.readable ? sampleVector(lodCurve, m_LodFactor) : core::vector3df(1.f, 1.f, 1.f);
    const SFactorCurve scale(*this, m_SizeScale.Track, m_SizeScale.usesTrack(*this));
    if (scale.readable) {
        for (SParticle* p = first; p != last; ++p)
            p->size = p->baseSize * sampleVector(scale, p->age) * lod;
    } else if (lodCurve.readable) {
        for (SParticle* p = first; p != last; ++p)
            p->size = p->baseSize * lod;
    }
}

void* CParticleSystemSizeModel::getParameterAddress(std::uint32_t id)
{
    switch (id) {
    case 15: return &m_Size;
    case 16: return &m_Uniform;
    case 17: return &m_SizeVariation;
    case 18: return &m_SizeVariationFrequency;
    case 19: return &m_SizeScale.Value;
    case 20: return &m_SizeScale.Track;
    case 21: return &m_SizeScale.Enabled;
    case 95: return &m_SizeLodCurve;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
