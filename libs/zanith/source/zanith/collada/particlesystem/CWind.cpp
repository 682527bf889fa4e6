#include "zanith/collada/particlesystem/CWind.h"

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/collada/particlesystem/forceField.h"
#include "zanith/os/rand15.h"

namespace zanith {
namespace collada {
namespace ps {

void CWind::apply(SParticle* first, SParticle* last, IParticleContext& context)
{
    const Parameters& parameters = *m_Parameters;
    // Only planar (0) and spherical (1) winds blow.
    if (!parameters.Transformation || (parameters.Mode != 0 && parameters.Mode != 1))
        return;
    const float dt = context.m_DeltaTime;
    const bool spherical = parameters.Mode == 1;
    const bool turbulent = parameters.Turbulence > 0.f;
    // Turbulence draws 15-bit values from the engine's shared source (safe on
    // worker threads), so a full draw adds Turbulence × TurbulenceScale per second.
    const float step = parameters.Turbulence * parameters.TurbulenceScale / 32767.f * dt;
    for (SParticle* particle = first; particle != last; ++particle) {
        core::vector3df wind = fieldPush(*parameters.Transformation, spherical, parameters.Strength, parameters.Decay,
                                         particle->position);
        if (turbulent) {
            wind.X += static_cast<float>(os::rand15()) * step;
            wind.Y += static_cast<float>(os::rand15()) * step;
            wind.Z += static_cast<float>(os::rand15()) * step;
        }
        particle->position += wind * dt;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
