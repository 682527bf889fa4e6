#pragma once

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/res/SRecord.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace ps {

// Looks: a birth colour varied in hue, saturation, value and alpha, a frame of
// a texture atlas (random or consecutive, optionally mirrored), and curves for
// the colour and the texture-coordinate transform over life.
class CParticleSystemColorModel : public virtual IParticleContext
{
public:
    ~CParticleSystemColorModel() override;
    void initParticles(SParticle* first, SParticle* last);
    // The modulation colour is not used.
    void updateParticles(SParticle* first, SParticle* last, const video::SColor& modulation);
    void reset() {}
    void* getParameterAddress(std::uint32_t id) override;

    // Offset u, offset v, angle, scale u, scale v over life.
    res::SRecord m_TextureTransformCurve;
    // Seconds per cycle of the curve; 0 runs it once over the life.
    float m_TextureTransformPeriod = 0.f;
    res::SRecord m_ColorCurve;
    float m_ColorPeriod = 0.f;
    video::SColor m_Color{0xFFFFFFFFu};
    // Hue (degrees), saturation, value, alpha.
    float m_ColorVariation[4] = {0.f, 0.f, 0.f, 0.f};
    // Non-zero: smooth variation instead of plain draws.
    float m_ColorVariationFrequency[4] = {0.f, 0.f, 0.f, 0.f};
    std::int32_t m_FrameColumns = 1;
    std::int32_t m_FrameRows = 1;
    // Continues across steps and resets.
    std::int32_t m_NextFrame = 0;
    // -1: random frames; otherwise consecutive ones.
    std::int64_t m_RandomFrame = 0;
    // 1: always mirrored; -1: mirrored with a chance of one half.
    std::int64_t m_FlipU = 0;
    std::int64_t m_FlipV = 0;

private:
    video::SColor varyColor(float time);
};

} // namespace ps
} // namespace collada
} // namespace zanith
