/*
 * Tests each particle's coming step against a moving rectangle and rewrites the position and
 * velocity of those that hit. The new velocity is built from a bounce along the normal and a
 * friction-scaled tangential part, then optionally turned at random and given some of the
 * deflector's own motion. The placement is remembered between calls to measure that motion, so
 * apply is meant to run once per step. Random draws come from the context's shared state.
 */
#include "zanith/collada/particlesystem/CDeflector.h"

#include "zanith/collada/particlesystem/IParticleContext.h"
#include "zanith/collada/particlesystem/minstdNext.h"

#include <algorithm>
#include <cmath>

namespace zanith {
namespace collada {
namespace ps {

namespace {

// The placement keeps its X, Y and Z axes at elements 0, 4 and 8.
core::vector3df column(const core::CMatrix4& matrix, unsigned first)
{
    return core::vector3df(matrix[first], matrix[first + 1], matrix[first + 2]);
}

// Turns v by the three chaos angles (degrees) about the world axes: z, then x, then y.
core::vector3df turn(const core::vector3df& v, float a1, float a2, float a3)
{
    constexpr double DegToRad = 3.14159265358979323846 / 180.0;
    const float c1 = static_cast<float>(std::cos(a1 * DegToRad)), s1 = static_cast<float>(std::sin(a1 * DegToRad));
    const float c2 = static_cast<float>(std::cos(a2 * DegToRad)), s2 = static_cast<float>(std::sin(a2 * DegToRad));
    const float c3 = static_cast<float>(std::cos(a3 * DegToRad)), s3 = static_cast<float>(std::sin(a3 * DegToRad));
    // With v = (1, 0, 0) and a1 = a2 = 90, the first turn gives (0, 1, 0) and the second (0, 0,
    // 1).
    const float x1 = c1 * v.X - s1 * v.Y;
    const float y1 = s1 * v.X + c1 * v.Y;
    const float y2 = c2 * y1 - s2 * v.Z;
    const float z1 = s2 * y1 + c2 * v.Z;
    const float z2 = s3 * x1 + c3 * z1;
    const float x2 = c3 * x1 - s3 * z1;
    return core::vector3df(x2, y2, z2);
}

} // namespace

CDeflector::CDeflector(const Parameters* parameters) : m_Parameters(parameters)
{
    // Starting from the current placement makes the first step see no motion.
    if (parameters->Transformation)
        m_PreviousTransformation = *parameters->Transformation;
}

float CDeflector::getFrictionFactor(float friction, float bounceSpeed, float tangential, float remaining)
{
    // A friction outside [0, 1] from a file would give negative or undefined factors.
    friction = std::clamp(friction, 0.f, 1.f);
    if (friction == 0.f)
        return 1.f;
    // Returning here also keeps log(0) out of the sliding formula.
    if (friction == 1.f)
        return 0.f;
    const float keep = 1.f - friction;
    // A tangential speed of zero leaves here or at the next test, so the division further down has
    // a nonzero divisor.
    if (bounceSpeed >= 0.07f * tangential)
        return keep;
    // This is keep to the power of remaining: keep 0.25 and remaining 0.5 give 0.5.
    const float sliding = std::exp(std::log(keep) * remaining);
    if (bounceSpeed < 0.035f * tangential)
        return sliding;
    // The factor is 1 / 0.035, so w runs from 0 at ratio 0.035 to 1 at 0.07; a ratio of 0.0525
    // weighs both results equally.
    const float w = bounceSpeed / tangential * 28.571428f - 1.f;
    return w * keep + (1.f - w) * sliding;
}

void CDeflector::apply(SParticle* first, SParticle* last, IParticleContext& context)
{
    const Parameters& parameters = *m_Parameters;
    if (!parameters.Transformation)
        return;
    const core::CMatrix4& placement = *parameters.Transformation;
    const float dt = context.m_DeltaTime;
    const core::vector3df origin = placement.getTranslation();
    const core::vector3df xAxis = column(placement, 0);
    const core::vector3df yAxis = column(placement, 4);
    core::vector3df normal = column(placement, 8);
    normal.normalize();
    const float halfWidth = 0.5f * parameters.Width * xAxis.getLength();
    const float halfLength = 0.5f * parameters.Length * yAxis.getLength();
    // Draws are centred on zero, so a chaos of 1 turns by up to 90 degrees either way.
    const float chaosRange = parameters.Chaos * 180.f;
    // The variation is relative to the bounce: 0.8 with variation 0.5 gives a range of 0.4, hence
    // bounces from 0.6 to 1.0.
    const float bounceRange = parameters.BounceVariation * parameters.Bounce;
    const core::vector3df previousOrigin = m_PreviousTransformation.getTranslation();
    const core::vector3df previousX = column(m_PreviousTransformation, 0);
    const core::vector3df previousY = column(m_PreviousTransformation, 4);

    for (SParticle* particle = first; particle != last; ++particle) {
        const float speedFactor = particle->speedFactor;
        const core::vector3df u = particle->velocity * speedFactor;
        const core::vector3df step = u * dt;
        const float across = normal.dotProduct(step);
        // Skips motion parallel to the plane and particles at rest. A zero speed factor ends here
        // too, so the division by it below cannot be by zero.
        if (across == 0.f)
            continue;
        // The share of the step travelled before the plane is met: 3 units above it with a step of
        // -4 gives 0.75. Values outside (0, 1] mean no crossing in this step.
        const float t = normal.dotProduct(origin - particle->position) / across;
        if (!(t > 0.f && t <= 1.f))
            continue;
        // Kept relative to the origin so that the dot products below give offsets within the
        // rectangle.
        const core::vector3df hit = particle->position - origin + step * t;
        const float yc = hit.dotProduct(-yAxis) / halfLength;
        const float xc = hit.dotProduct(xAxis) / halfWidth;
        // Written so that a degenerate rectangle (NaN coordinates) is missed.
        if (!(xc >= -1.f && xc <= 1.f && yc >= -1.f && yc <= 1.f))
            continue;

        float bounce = parameters.Bounce;
        // Without variation no random number is consumed.
        if (bounceRange != 0.f)
            bounce += (minstdNext(context.m_RandomState) - 0.5f) * bounceRange;
        const float normalSpeed = normal.dotProduct(u);
        const core::vector3df tangential = u - normal * normalSpeed;
        // Motion against the normal has a negative normal speed, so -4 with bounce 0.5 becomes +2
        // along the normal.
        const float bounceSpeed = bounce * -normalSpeed;
        const float friction =
            getFrictionFactor(parameters.Friction, bounceSpeed, tangential.getLength(), (1.f - t) * dt);
        // The friction factor was computed from the time left after the hit, (1 - t) * dt.
        core::vector3df result = normal * bounceSpeed + tangential * friction;

        if (parameters.Chaos > 0.f) {
            const float a1 = (minstdNext(context.m_RandomState) - 0.5f) * chaosRange;
            const float a2 = (minstdNext(context.m_RandomState) - 0.5f) * chaosRange;
            const float a3 = (minstdNext(context.m_RandomState) - 0.5f) * chaosRange;
            result = turn(result, a1, a2, a3);
            const float back = normal.dotProduct(result);
            // A random turn may point the particle into the plane; mirroring restores the front
            // side, so a back of -2 becomes +2.
            if (back < 0.f)
                result -= normal * (2.f * back);
        }

        const core::vector3df worldHit = origin + hit;
        if (parameters.InheritVelocity > 0.f) {
            // Applies the same offsets to the previous placement; with unit axes the difference to
            // the current hit is how far the deflector carried that point.
            const core::vector3df previousHit =
                previousOrigin + previousY * hit.dotProduct(yAxis) + previousX * hit.dotProduct(xAxis);
            result += (worldHit - previousHit) * parameters.InheritVelocity;
        }
        // The speed factor was multiplied in at the start, so it is taken out before storing.
        particle->velocity = result / speedFactor;
        particle->position = worldHit + normal * 0.3f;
    }
    // Updated after the loop because every particle must be compared with the same old placement,
    // and updated even when nothing was hit.
    m_PreviousTransformation = placement;
}

} // namespace ps
} // namespace collada
} // namespace zanith
