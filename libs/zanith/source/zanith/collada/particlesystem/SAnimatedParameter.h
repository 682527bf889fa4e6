#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/res/SRecord.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// A model parameter that a curve over the particle's normalised age may
// replace: Track is used when bound, enabled and the system has an animation
// block; otherwise Value.
template <class T>
struct SAnimatedParameter
{
    T Value{};
    res::SRecord Track;
    std::int32_t Enabled = 1;

    bool usesTrack(const IParticleContext& context) const
    {
        return Track && Enabled >= 1 && context.m_AnimationBlock;
    }
};

} // namespace ps
} // namespace collada
} // namespace zanith
