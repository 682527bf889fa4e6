/*
 * Sets the direction and velocity of newborns and moves particles each step. initParticles also
 * places newborns back along their path, which relies on a later integrate call carrying them
 * forward by the full step. updateSpeedFactors must run before integrate, which reads the
 * speedFactor it stores. Plain random draws advance the shared m_RandomState, so adding, dropping
 * or reordering a draw changes the values that follow.
 */
#include "zanith/collada/particlesystem/CParticleSystemMotionModel.h"

#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/collada/particlesystem/particleCurves.h"

#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// A point of the cube [-0.5, 0.5]^3 from three draws.
core::vector3df centredDraws(std::int32_t& state)
{
    // Named locals fix the order of the draws; as constructor arguments they could be evaluated in
    // any order.
    const float r1 = minstdNext(state);
    const float r2 = minstdNext(state);
    const float r3 = minstdNext(state);
    return core::vector3df(r1 - 0.5f, r2 - 0.5f, r3 - 0.5f);
}

float plainVariation(std::int32_t& state, float amplitude)
{
    // A draw of 0 gives -amplitude, 0.5 gives 0 and 1 gives amplitude.
    return -amplitude + minstdNext(state) * 2.f * amplitude;
}

bool isZero(const core::vector3df& v) { return v.X == 0.f && v.Y == 0.f && v.Z == 0.f; }

} // namespace

CParticleSystemMotionModel::~CParticleSystemMotionModel() = default;

void CParticleSystemMotionModel::initParticles(SParticle* first, SParticle* last)
{
    // One draw is shared by all newborns of the call, so motionRandomFactor varies from batch to
    // batch but not within one.
    const float batch = 2.f * m_RandomFactorVariation * (minstdNext(m_RandomState) - 0.5f);
    // Without a world matrix the emitter stands at the origin, unrotated.
    const core::CMatrix4 identity;
    const core::CMatrix4& world = m_WorldMatrix ? *m_WorldMatrix : identity;
    const bool rotate = !m_LocalSpace && !m_IgnoreEmitterRotation;

    float emitterSpeed = 0.f;
    core::vector3df emitterDirection(0.f, 0.f, 0.f);
    if (m_InheritEmitterVelocity != 0.f && m_DeltaTime > 0.f && m_WorldMatrix) {
        const core::vector3df moved = world.getTranslation() - m_LastWorldMatrix.getTranslation();
        const float distance = std::sqrt(moved.getLengthSQ());
        // The distance is what the emitter moved since m_LastWorldMatrix was refreshed, so the
        // factor of about 30 is the inverse of UpdateLastWorldMatrixPeriod: 0.1 units moved gives
        // 3 units per second.
        emitterSpeed = distance * 29.999998f;
        if (distance != 0.f)
            emitterDirection = core::vector3df(moved.X / distance, moved.Y / distance, moved.Z / distance);
    }

    // With neither direction nor variation set, newborns fly off in random directions, and the
    // emitter's rotation is not applied.
    const bool randomDirection = isZero(m_Direction) && isZero(m_DirectionVariation);
    const bool smoothDirection = !isZero(m_DirectionVariationFrequency);
    float t = m_Time - m_DeltaTime;
    // With a step of 0.1 and an interval of 0.025 the shifts are -0.075, -0.05, -0.025 and 0
    // seconds; after integrate, at speed factor 1, the newborns have travelled for 0.025, 0.05,
    // 0.075 and 0.1 seconds.
    float shift = m_BirthInterval - m_DeltaTime;
    for (SParticle* p = first; p != last; ++p) {
        t += m_BirthInterval;
        float speedVariation = 0.f;
        if (m_SpeedVariation != 0.f)
            speedVariation = m_SpeedVariationFrequency == 0.f
                                 ? plainVariation(m_RandomState, m_SpeedVariation)
                                 : m_SmoothRandom.getCentered(6, m_SpeedVariationFrequency, t, m_SpeedVariation);

        core::vector3df d;
        if (randomDirection) {
            d = centredDraws(m_RandomState).normalize();
        } else {
            core::vector3df variation;
            if (!smoothDirection) {
                variation.X = plainVariation(m_RandomState, m_DirectionVariation.X);
                variation.Y = plainVariation(m_RandomState, m_DirectionVariation.Y);
                variation.Z = plainVariation(m_RandomState, m_DirectionVariation.Z);
            } else {
                m_SmoothRandom.getCenteredVector(0, &m_DirectionVariationFrequency.X, t, &m_DirectionVariation.X,
                                                 &variation.X);
            }
            d = m_Direction + variation;
            if (rotate)
                d = world.rotateVect(d);
            // Comes after variation and rotation, since the sum need not have unit length; this
            // way speed alone sets how fast the particle goes.
            d.normalize();
        }
        p->direction = d;

        const float speed = m_Speed + speedVariation;
        if (m_InheritEmitterVelocity != 0.f && emitterSpeed != 0.f) {
            p->velocity = emitterDirection * (m_InheritEmitterVelocity * emitterSpeed) + d * speed;
            p->direction = p->velocity;
            p->direction.normalize();
        } else {
            p->velocity = d * speed;
        }
        if (m_ScaleVelocities)
            p->velocity *= m_WorldScale;

        p->motionRandomFactor = m_RandomFactor + batch;
        // Not normalized here, so the wandering speed also depends on these draws until the first
        // turn in integrate gives the direction unit length.
        p->motionRandomDirection = centredDraws(m_RandomState);
        // Spreads the births over the step; integrate then moves them all by a whole step.
        p->position += p->velocity * shift;
        shift += m_BirthInterval;
    }
}

void CParticleSystemMotionModel::updateSpeedFactors(SParticle* first, SParticle* last)
{
    const SFactorCurve curve(*this, m_SpeedScale.Track, m_SpeedScale.usesTrack(*this));
    for (SParticle* p = first; p != last; ++p)
        p->speedFactor = curve.readable ? curve.getFloat(p->age) : m_SpeedScale.Value;
}

void CParticleSystemMotionModel::integrate(SParticle* first, SParticle* last)
{
    const float dt = m_DeltaTime;
    // A wandering speed of 0 with no enabled track adds nothing, so this path skips the curves and
    // the random draws.
    if (m_RandomScale.Value == 0.f && (!m_RandomScale.Track || m_RandomScale.Enabled < 1)) {
        for (SParticle* p = first; p != last; ++p)
            p->position += p->velocity * (p->speedFactor * dt);
        return;
    }
    const SFactorCurve changeTime(*this, m_RandomChangeTime.Track, m_RandomChangeTime.usesTrack(*this));
    const SFactorCurve randomness(*this, m_Randomness.Track, m_Randomness.usesTrack(*this));
    const SFactorCurve scale(*this, m_RandomScale.Track, m_RandomScale.usesTrack(*this));
    for (SParticle* p = first; p != last; ++p) {
        p->position += p->velocity * (p->speedFactor * dt);
        const float c = changeTime.readable ? changeTime.getFloat(p->age) : m_RandomChangeTime.Value;
        if (c != 0.f) {
            const float seconds = p->lifeTime * p->age;
            // Turns when the particle's age in seconds has passed a multiple of c during the step.
            // With c 0.5 and a step of 0.1, an age of 0.55 turns (1 against 0) but 0.65 does not
            // (1 against 1).
            if (std::trunc(seconds / c) != std::trunc((seconds - dt) / c)) {
                const float w = randomness.readable ? randomness.getFloat(p->age) : m_Randomness.Value;
                p->motionRandomDirection += centredDraws(m_RandomState) * w;
                p->motionRandomDirection.normalize();
            }
        }
        const float s = (scale.readable ? scale.getFloat(p->age) : m_RandomScale.Value) * p->motionRandomFactor;
        p->position += p->motionRandomDirection * (s * dt);
    }
}

void* CParticleSystemMotionModel::getParameterAddress(std::uint32_t id)
{
    // The returned addresses carry no type, so the caller must know what each id points to: a
    // vector, a float, a track record or a single byte.
    switch (id) {
    case 39: return &m_Direction;
    case 40: return &m_DirectionVariation;
    case 41: return &m_DirectionVariationFrequency;
    case 42: return &m_Speed;
    case 43: return &m_SpeedVariation;
    case 44: return &m_SpeedVariationFrequency;
    case 45: return &m_SpeedScale.Value;
    case 46: return &m_SpeedScale.Track;
    case 47: return &m_SpeedScale.Enabled;
    case 48: return &m_InheritEmitterVelocity;
    case 49: return &m_IgnoreEmitterRotation;
    case 69: return &m_RandomFactor;
    case 70: return &m_RandomFactorVariation;
    case 71: return &m_RandomScale.Value;
    case 72: return &m_RandomScale.Track;
    case 73: return &m_RandomScale.Enabled;
    case 74: return &m_RandomChangeTime.Value;
    case 75: return &m_RandomChangeTime.Track;
    case 76: return &m_RandomChangeTime.Enabled;
    case 77: return &m_Randomness.Value;
    case 78: return &m_Randomness.Track;
    case 79: return &m_Randomness.Enabled;
    default: return nullptr;
    }
}

} // namespace ps
} // namespace collada
} // namespace zanith
