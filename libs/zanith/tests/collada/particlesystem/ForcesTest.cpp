// The four forces on particles, the friction rule, and the order the forces
// model runs them in.

#include "ParticleSystemFixture.h"
#include "zanith/collada/particlesystem/CDeflector.h"
#include "zanith/collada/particlesystem/CForceProxy.h"
#include "zanith/collada/particlesystem/CGravity.h"
#include "zanith/collada/particlesystem/CVortex.h"
#include "zanith/collada/particlesystem/CWind.h"
#include "zanith/os/rand15.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zanith;
using namespace zanith::collada::ps;
using zanith::core::vector3df;

namespace {

// Checks what gravity, wind, vortex and deflector do to one particle in one step, against values
// worked out by hand. Most cases go through apply, which sets the step length on the shared
// system, builds a force from its parameters and runs it over that particle. The parameters point
// at placement, so moving that matrix moves the force; gtest builds a new fixture for each test,
// so the move does not reach the others. Inherited deflector motion needs one force object kept
// over two steps and therefore bypasses apply. The last test covers sorting and removal in the
// system's own force list.
struct ForcesTest : test::ParticleSystemFixture
{
    ForcesTest() { system = make(); }

    SParticle particle(const vector3df& position, const vector3df& velocity)
    {
        SParticle p;
        p.position = position;
        p.velocity = velocity;
        return p;
    }

    // Forces read the step length from the system, so it is set before the call. A new T is built
    // each time, so nothing a force remembers from one step reaches the next. The particle is
    // passed as a half-open range of one element, for which the one-past-the-end pointer is valid.
    template <class T>
    void apply(const typename T::Parameters& parameters, SParticle& p, float dt)
    {
        system->m_DeltaTime = dt;
        T force(&parameters);
        force.apply(&p, &p + 1, *system);
    }

    // The tolerance is absolute. The largest value compared here is about 103, where neighbouring
    // floats still lie far closer together than 1e-4.
    static void expectNear(const vector3df& actual, const vector3df& expected)
    {
        EXPECT_NEAR(actual.X, expected.X, 1e-4f);
        EXPECT_NEAR(actual.Y, expected.Y, 1e-4f);
        EXPECT_NEAR(actual.Z, expected.Z, 1e-4f);
    }

    CParticleSystem* system = nullptr;
    core::CMatrix4 placement; // identity: normal and direction +Z, centre at the origin
};

// Strength 1 stands for an acceleration of 1000, so a step of 0.02 adds a speed of 20. With decay
// 0.5 and a distance of 2 to the plane, that is scaled by exp(-0.5 × 2), giving about 7.36. At the
// centre of a spherical field there is no direction to pull in, and the velocity must stay zero.
// Gravity changes velocity only, hence the check that the position is unchanged.
TEST_F(ForcesTest, GravityPushesAlongItsAxisOrTowardsItsCentre)
{
    struct SCase
    {
        const char* what;
        std::int32_t spherical;
        float decay;
        vector3df position;
        vector3df expectedVelocity;
    };
    const float dt = 0.02f;
    const SCase cases[] = {
        {"planar, wherever the particle is", 0, 0.f, {5.f, -7.f, 30.f}, {0.f, 0.f, 1000.f * dt}},
        {"planar, weakened by distance to the plane", 0, 0.5f, {5.f, -7.f, 2.f}, {0.f, 0.f, 1000.f * dt * std::exp(-1.f)}},
        {"spherical, towards the centre", 1, 0.f, {0.f, 4.f, 0.f}, {0.f, -1000.f * dt, 0.f}},
        {"spherical, at the centre", 1, 0.f, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SGravityParameters gravity;
        gravity.Transformation = &placement;
        gravity.Strength = 1.f;
        gravity.Decay = c.decay;
        gravity.Spherical = c.spherical;
        SParticle p = particle(c.position, {0.f, 0.f, 0.f});
        apply<CGravity>(gravity, p, dt);
        expectNear(p.velocity, c.expectedVelocity);
        expectNear(p.position, c.position);
    }
}

TEST_F(ForcesTest, WindMovesPositionsAndItsTurbulenceOnlyPushesUpwards)
{
    SWindParameters wind;
    wind.Transformation = &placement;
    SParticle still = particle({1.f, 2.f, 3.f}, {0.f, 0.f, 0.f});
    // Parameters left at their defaults, apart from the transformation, must not move the
    // particle.
    apply<CWind>(wind, still, 0.1f);
    expectNear(still.position, {1.f, 2.f, 3.f});

    wind.Strength = 1.f;
    wind.Mode = 0;
    SParticle blown = particle({1.f, 2.f, 3.f}, {4.f, 0.f, 0.f});
    apply<CWind>(wind, blown, 0.1f);
    // Wind shifts the position directly by 1000 × 0.1 = 100 along +Z and leaves the velocity
    // alone, so the push does not build up as speed.
    expectNear(blown.position, {1.f, 2.f, 3.f + 1000.f * 0.1f});
    expectNear(blown.velocity, {4.f, 0.f, 0.f});

    // Turbulence alone: each draw is 0 to 32767, so each axis grows by at most
    // Turbulence × TurbulenceScale × dt² and never shrinks.
    wind.Strength = 0.f;
    wind.Turbulence = 2.f;
    wind.TurbulenceScale = 3.f;
    // A fixed seed makes the 50 draws the same on each run.
    os::srand15(7);
    for (int i = 0; i < 50; ++i) {
        SParticle p = particle({0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
        apply<CWind>(wind, p, 0.5f);
        for (const float axis : {p.position.X, p.position.Y, p.position.Z}) {
            EXPECT_GE(axis, 0.f);
            // The bound is 2 × 3 × 0.5² = 1.5; the factor 1.0001 leaves room for float rounding.
            EXPECT_LE(axis, 2.f * 3.f * 0.5f * 0.5f * 1.0001f);
        }
    }

    // Only planar and spherical winds blow.
    wind.Strength = 1.f;
    // Turbulence is still 2 from the block above, so this also shows that an unsupported mode
    // skips the turbulence, not just the directed push.
    wind.Mode = 2;
    SParticle untouched = particle({1.f, 2.f, 3.f}, {0.f, 0.f, 0.f});
    apply<CWind>(wind, untouched, 0.1f);
    expectNear(untouched.position, {1.f, 2.f, 3.f});
}

TEST_F(ForcesTest, VortexTurnsParticlesAroundItsAxisAndStaysFiniteOnIt)
{
    SVortexParameters vortex;
    vortex.Transformation = &placement;
    vortex.AxialStrength = 10.f;
    vortex.AxialDamping = 0.5f;
    vortex.OrbitalStrength = 2.f;
    vortex.OrbitalRange = 100.f;
    // Axial push only, outside the orbital range.
    {
        SVortexParameters axial = vortex;
        // A particle's distance from the axis is never negative, so a range of -1 switches the
        // term off and lets each block test one term alone.
        axial.OrbitalRange = -1.f;
        axial.RadialRange = -1.f;
        SParticle p = particle({3.f, 0.f, 0.f}, {0.f, 1.f, 0.f});
        apply<CVortex>(axial, p, 0.1f);
        // The axial push is 10 × 0.1 = 1, halved by the damping of 0.5.
        expectNear(p.velocity, {0.f, 1.f, 0.5f});
    }
    // Orbital: the speed along the tangent grows by its own share.
    {
        SVortexParameters orbital = vortex;
        orbital.AxialStrength = 0.f;
        orbital.RadialRange = -1.f;
        SParticle p = particle({3.f, 0.f, 0.f}, {0.f, 1.f, 0.f});
        apply<CVortex>(orbital, p, 0.1f);
        // The gain is 1 × 2 × 0.1 = 0.2. It is proportional to the tangential speed already there.
        expectNear(p.velocity, {0.f, 1.2f, 0.f});
    }
    // Centripetal radial term (mode 1): v² / r towards the axis.
    {
        SVortexParameters radial = vortex;
        radial.AxialStrength = 0.f;
        radial.OrbitalRange = -1.f;
        radial.RadialRange = 100.f;
        radial.RadialMode = 1;
        SParticle p = particle({2.f, 0.f, 0.f}, {0.f, 4.f, 0.f});
        apply<CVortex>(radial, p, 0.1f);
        // v² / r is 16 / 2 = 8, and over 0.1 s that gives 0.8 towards the axis, which is -X from
        // here.
        expectNear(p.velocity, {-0.8f, 4.f, 0.f});
    }
    // On the axis, or without tangential speed, the radial term is left out
    // instead of dividing by zero.
    for (const std::uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        // The axial and orbital terms stay on in this copy, so only finiteness is checked, not
        // exact velocities.
        SVortexParameters radial = vortex;
        radial.RadialRange = 100.f;
        radial.RadialPull = 2.f;
        radial.RadialMode = mode;
        SParticle onAxis = particle({0.f, 0.f, 5.f}, {1.f, 0.f, 0.f});
        SParticle noTangent = particle({3.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
        for (SParticle* p : {&onAxis, &noTangent}) {
            apply<CVortex>(radial, *p, 0.1f);
            EXPECT_TRUE(std::isfinite(p->velocity.X) && std::isfinite(p->velocity.Y) && std::isfinite(p->velocity.Z));
        }
    }
}

// In the bouncing cases the particle starts 1 above the plane and falls at 10, so it hits after
// 0.1 of the 0.2 step, at x = 1 + 3 × 0.1 = 1.3. It is left 0.3 in front of the plane, not on it,
// with its normal speed reversed. Friction changes only the velocity along the plane. Where there
// is no hit within the step, position and velocity both stay as they were.
TEST_F(ForcesTest, DeflectorBouncesParticlesCrossingItsRectangle)
{
    SDeflectorParameters deflector;
    deflector.Transformation = &placement;
    deflector.Bounce = 1.f;
    deflector.Width = 10.f;
    deflector.Length = 10.f;
    struct SCase
    {
        const char* what;
        float friction;
        vector3df position;
        vector3df velocity;
        vector3df expectedPosition;
        vector3df expectedVelocity;
    };
    const SCase cases[] = {
        {"normal speed reversed, tangential kept", 0.f, {1.f, 2.f, 1.f}, {3.f, 0.f, -10.f}, {1.3f, 2.f, 0.3f}, {3.f, 0.f, 10.f}},
        {"full friction stops the sliding", 1.f, {1.f, 2.f, 1.f}, {3.f, 0.f, -10.f}, {1.3f, 2.f, 0.3f}, {0.f, 0.f, 10.f}},
        {"parallel to the plane", 0.f, {1.f, 2.f, 1.f}, {3.f, 0.f, 0.f}, {1.f, 2.f, 1.f}, {3.f, 0.f, 0.f}},
        {"crossing only after this step", 0.f, {1.f, 2.f, 5.f}, {0.f, 0.f, -10.f}, {1.f, 2.f, 5.f}, {0.f, 0.f, -10.f}},
        {"crossing outside the rectangle", 0.f, {20.f, 0.f, 1.f}, {0.f, 0.f, -10.f}, {20.f, 0.f, 1.f}, {0.f, 0.f, -10.f}},
        {"moving away", 0.f, {1.f, 2.f, 1.f}, {0.f, 0.f, 10.f}, {1.f, 2.f, 1.f}, {0.f, 0.f, 10.f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SDeflectorParameters parameters = deflector;
        parameters.Friction = c.friction;
        SParticle p = particle(c.position, c.velocity);
        apply<CDeflector>(parameters, p, 0.2f);
        expectNear(p.position, c.expectedPosition);
        expectNear(p.velocity, c.expectedVelocity);
    }

    // A degenerate rectangle is never hit.
    SDeflectorParameters flat = deflector;
    // The particle falls straight through the centre, so only the zero width can prevent a hit.
    flat.Width = 0.f;
    SParticle p = particle({0.f, 0.f, 1.f}, {0.f, 0.f, -10.f});
    apply<CDeflector>(flat, p, 0.2f);
    expectNear(p.velocity, {0.f, 0.f, -10.f});
}

TEST_F(ForcesTest, DeflectorInheritsItsOwnMotionSinceTheLastStep)
{
    SDeflectorParameters deflector;
    deflector.Transformation = &placement;
    deflector.Bounce = 1.f;
    deflector.Width = 10.f;
    deflector.Length = 10.f;
    deflector.InheritVelocity = 1.f;
    // One object serves both steps because the deflector compares its placement with the one it
    // saw in the previous call; a new force would have nothing to compare with.
    CDeflector force(&deflector);
    system->m_DeltaTime = 0.2f;

    // At rest with unit axes: nothing is inherited.
    SParticle p = particle({1.f, 2.f, 1.f}, {0.f, 0.f, -10.f});
    force.apply(&p, &p + 1, *system);
    expectNear(p.velocity, {0.f, 0.f, 10.f});

    // Moved by 0.5 along x since the last step: the hit point moved with it.
    placement.setTranslation({0.5f, 0.f, 0.f});
    p = particle({1.f, 2.f, 1.f}, {0.f, 0.f, -10.f});
    force.apply(&p, &p + 1, *system);
    // The inherited part is the displacement of 0.5 itself, not 0.5 divided by the step of 0.2.
    expectNear(p.velocity, {0.5f, 0.f, 10.f});
}

TEST(DeflectorFrictionTest, FrictionFactorBlendsBounceAndSlide)
{
    EXPECT_FLOAT_EQ(CDeflector::getFrictionFactor(0.f, 0.f, 5.f, 0.5f), 1.f);
    EXPECT_FLOAT_EQ(CDeflector::getFrictionFactor(1.f, 10.f, 5.f, 0.5f), 0.f);
    EXPECT_FLOAT_EQ(CDeflector::getFrictionFactor(0.5f, 1.f, 10.f, 0.5f), 0.5f);                      // clear bounce
    EXPECT_FLOAT_EQ(CDeflector::getFrictionFactor(0.75f, 0.f, 10.f, 0.5f), 0.5f);                     // sliding: 0.25^0.5
    // With friction 0.75 a clear bounce keeps 1 - 0.75 = 0.25 and sliding keeps 0.25^0.5 = 0.5, so
    // halfway between them is 0.375.
    EXPECT_NEAR(CDeflector::getFrictionFactor(0.75f, 0.525f, 10.f, 0.5f), 0.5f * 0.25f + 0.5f * 0.5f, 1e-5f); // halfway
    // Out-of-range friction from a file stays a factor in [0, 1].
    EXPECT_FLOAT_EQ(CDeflector::getFrictionFactor(2.f, 0.f, 10.f, 0.5f), 0.f);
    // Without limiting, friction 2 would raise -1 to the power 0.5, which is NaN, and friction -1
    // would give 2^0.5, about 1.41, speeding the particle up.
    EXPECT_FLOAT_EQ(CDeflector::getFrictionFactor(-1.f, 0.f, 10.f, 0.5f), 1.f);
}

TEST_F(ForcesTest, ModelRunsForcesByPriorityAndRemovesThemBySourceOrIndex)
{
    SDeflectorParameters deflector;
    deflector.Transformation = &placement;
    SGravityParameters gravity;
    gravity.Transformation = &placement;
    gravity.Strength = 1.f;
    SWindParameters wind;
    wind.Transformation = &placement;

    // The deflector goes in first but with the higher priority number, so the checks below can
    // tell sorting from insertion order. addForce returns the number of forces held after the
    // call.
    EXPECT_EQ(system->addForce(new CForceProxy<CDeflector>(&deflector, 1, nullptr)), 1);
    EXPECT_EQ(system->addForce(new CForceProxy<CGravity>(&gravity, 0, nullptr)), 2);
    EXPECT_EQ(system->addForce(new CForceProxy<CWind>(&wind, 0, nullptr)), 3);
    EXPECT_EQ(system->getParameterAddress(1), &system->getForces());
    system->sortForces();
    ASSERT_EQ(system->getForces().size(), 3u);
    EXPECT_EQ(system->getForces()[0]->m_Source, &gravity);
    // Gravity and wind share priority 0 and must keep the order they were added in.
    EXPECT_EQ(system->getForces()[1]->m_Source, &wind);
    EXPECT_EQ(system->getForces()[2]->m_Source, &deflector);

    // Indices outside the list, on either side, are ignored.
    system->removeForce(-1);
    system->removeForce(3);
    EXPECT_EQ(system->getForces().size(), 3u);
    system->removeForceBySource(&gravity);
    // With gravity gone, index 0 is the wind, so the deflector is what remains.
    system->removeForce(0);
    ASSERT_EQ(system->getForces().size(), 1u);
    EXPECT_EQ(system->getForces()[0]->m_Source, &deflector);
}

} // namespace
