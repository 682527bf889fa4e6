/*
 * Draws a spin speed, an angle and an axis for each newborn, then turns or re-aims the particle
 * each step. Angles are set in degrees and stored in radians, while the spin speed stays in
 * degrees per second until the angle is advanced. Sizes must be set before either pass, because
 * the pivot is scaled by the ratio of current to base size; velocities must be set too where the
 * angle comes from the direction on screen.
 */
#include "zanith/collada/particlesystem/CParticleSystemSpinModel.h"

#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/collada/particlesystem/particleCurves.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// The float nearest pi / 180: 90 degrees make the float nearest pi / 2.
constexpr float DegreesToRadians = 0.017453292f;
constexpr float TwoPi = 6.2831855f;

// The angle of the screen vector (x, y) from the screen's up axis, negative
// to the left; 0 for a vector with no length on screen.
float screenAngle(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    // Written as a negation so that a NaN length also answers 0.
    if (!(length > 0.f))
        return 0.f;
    float c = y / length;
    // Rounding can put the quotient just outside [-1, 1], where acos gives NaN.
    c = c > 1.f ? 1.f : (c < -1.f ? -1.f : c);
    const float phi = std::acos(c);
    // (1, 0) gives pi / 2 and (-1, 0) gives -pi / 2; straight down, (0, -1), gives -pi.
    return x <= 0.f ? -phi : phi;
}

// The pivot scaled by the particle's size ratio; an axis of no base size keeps 0.
core::vector3df scaledPivot(const core::vector3df& pivot, const SParticle& p)
{
    // A pivot of 0.5 on a particle grown from base 2 to size 3 becomes 0.75.
    const auto ratio = [](float pivotAxis, float size, float base) {
        return base != 0.f ? pivotAxis * size / base : 0.f;
    };
    return core::vector3df(ratio(pivot.X, p.size.X, p.baseSize.X), ratio(pivot.Y, p.size.Y, p.baseSize.Y),
                           ratio(pivot.Z, p.size.Z, p.baseSize.Z));
}

} // namespace

CParticleSystemSpinModel::~CParticleSystemSpinModel() = default;

void CParticleSystemSpinModel::initParticles(SParticle* first, SParticle* last)
{
    const core::vector3df pivot = m_ScaleSizes ? m_Pivot * m_WorldScale : m_Pivot;
    // Without a camera or world matrix, the identity stands in.
    const core::CMatrix4 identity;
    const core::CMatrix4& camera = m_CameraMatrix ? *m_CameraMatrix : identity;
    const core::CMatrix4& world = m_WorldMatrix ? *m_WorldMatrix : identity;
    const float* axis = &m_Axis.X;
    const float* axisVariation = &m_AxisVariation.X;
    const float* axisFrequency = &m_AxisVariationFrequency.X;
    const bool plainAxis = axisFrequency[0] == 0.f && axisFrequency[1] == 0.f && axisFrequency[2] == 0.f;
    float t = m_Time - m_DeltaTime;
    for (SParticle* p = first; p != last; ++p) {
        t += m_BirthInterval;
        float speedVariation = 0.f;
        if (m_SpinSpeedVariation != 0.f) {
            const float r = m_SpinSpeedVariationFrequency == 0.f
                                ? minstdNext(m_RandomState)
                                : m_SmoothRandom.get(7, m_SpinSpeedVariationFrequency, t);
            // Variation 30 and r 0.25 give 15 - 30 = -15 degrees per second.
            speedVariation = 2.f * m_SpinSpeedVariation * r - m_SpinSpeedVariation;
        }
        p->spinBaseSpeed = m_SpinSpeed + speedVariation;
        p->spinSpeed = p->spinBaseSpeed * m_SpinScale.Value;
        p->pivot = scaledPivot(pivot, *p);

        float angleVariation = 0.f;
        if (m_AngleVariation != 0.f) {
            const float r = m_AngleVariationFrequency == 0.f ? minstdNext(m_RandomState)
                                                             : m_SmoothRandom.get(8, m_AngleVariationFrequency, t);
            angleVariation = 2.f * m_AngleVariation * r - m_AngleVariation;
        }
        const float angle = (angleVariation + m_Angle) * DegreesToRadians;
        const core::vector3df& v = p->velocity;
        if (m_AngleMode == 2) {
            const core::vector3df screen = camera.transformVect(v);
            // fmod folds whole turns away and keeps the sign: a direction of 3.142 plus an angle
            // of 4.712 gives 7.854, stored as 1.571.
            p->spinAngle = std::fmod(screenAngle(screen.X, screen.Y) + angle, TwoPi);
            // Kept apart from the direction so that updateParticles can add it to each new one.
            p->spinAngleOffset = std::fmod(angle, TwoPi);
        } else {
            if (m_AngleMode == 0)
                p->spinAngle = std::fmod(minstdNext(m_RandomState) * TwoPi, TwoPi);
            else if (m_AngleMode == 1)
                p->spinAngle = std::fmod(angle, TwoPi);
            else
                p->spinAngle = 0.f;
            if (m_AlignToVelocity > 0) {
                const core::vector3df screen = camera.rotateVect(v);
                p->spinAngleOffset = screenAngle(screen.X, screen.Y) + p->spinAngle;
            }
        }

        core::vector3df spinAxis;
        float* out = &spinAxis.X;
        for (std::uint16_t i = 0; i < 3; ++i) {
            // The axis reads channels 9 to 11, the speed 7 and the angle 8, so that their smooth
            // variations do not move together.
            const float r = plainAxis ? minstdNext(m_RandomState) : m_SmoothRandom.get(9 + i, axisFrequency[i], t);
            out[i] = (axis[i] - axisVariation[i]) + 2.f * axisVariation[i] * r;
        }
        spinAxis.normalize();
        // Turned once, at birth; updateParticles does not turn it again when the emitter rotates.
        if (m_AxisInEmitterSpace != 0)
            spinAxis = world.rotateVect(spinAxis);
        p->spinAxis = spinAxis;
    }
}

void CParticleSystemSpinModel::updateParticles(SParticle* first, SParticle* last)
{
    const core::vector3df pivot = m_ScaleSizes ? m_Pivot * m_WorldScale : m_Pivot;
    // The velocity decides the angle here, so the spin speed and its scale play no part.
    if (m_AlignToVelocity > 0) {
        const core::CMatrix4 identity;
        const core::CMatrix4& camera = m_CameraMatrix ? *m_CameraMatrix : identity;
        for (SParticle* p = first; p != last; ++p) {
            p->pivot = scaledPivot(pivot, *p);
            const core::vector3df screen = camera.rotateVect(p->velocity);
            p->spinAngle = std::fmod(screenAngle(screen.X, screen.Y) + p->spinAngleOffset, TwoPi);
        }
        return;
    }
    const SFactorCurve scale(*this, m_SpinScale.Track, m_SpinScale.usesTrack(*this));
    for (SParticle* p = first; p != last; ++p) {
        p->pivot = scaledPivot(pivot, *p);
        // Scaled from the birth speed, not the last one, so the curve's factors do not accumulate.
        p->spinSpeed = p->spinBaseSpeed * (scale.readable ? scale.getFloat(p->age) : m_SpinScale.Value);
        // 90 degrees per second over a step of 0.1 s adds 0.157 radians.
        p->spinAngle += m_DeltaTime * DegreesToRadians * p->spinSpeed;
    }
}

// The address is untyped: ids 57, 63 and 64 lead to integers, 60 to 62 and 65 to vectors, and the
// caller must access each as its own type. An unknown id gives null.
void* CParticleSystemSpinModel::getParameterAddress(std::uint32_t id)
{
    switch (id) {
    case 50: return &m_SpinSpeed;
    case 51: return &m_SpinSpeedVariation;
    case 52: return &m_SpinSpeedVariationFrequency;
    case 53: return &m_SpinScale.Value;
    case 54: return &m_SpinScale.Track;
    case 55: return &m_SpinScale.Enabled;
    case 56: return &m_Angle;
    case 57: return &m_AngleMode;
    case 58: return &m_AngleVariation;
    case 59: return &m_AngleVariationFrequency;
    case 60: return &m_Axis;
    case 61: return &m_AxisVariation;
    case 62: return &m_AxisVariationFrequency;
    case 63: return &m_AxisInEmitterSpace;
    case 64: return &m_AlignToVelocity;
    case 65: return &m_Pivot;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
