// How particles move and look: the motion, size, spin and colour models'
// newborn and per-step hooks, called on records built in the test.

#include "ParticleSystemFixture.h"

#include "zanith/collada/particlesystem/minstdNext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zanith;
using namespace zanith::collada::ps;
using core::vector3df;
using test::ParticleSystemFixture;

namespace {

// A random state whose next draw is exactly 1.0.
constexpr std::int32_t StateBeforeOne = 247665088;

struct ParticleModelsTest : ParticleSystemFixture
{
    void SetUp() override
    {
        s = make();
        s->m_DeltaTime = 0.1f;
        s->m_BirthInterval = 0.025f;
        s->m_Time = 1.f;
    }
    SParticle* begin() { return particles.data(); }
    SParticle* end() { return particles.data() + particles.size(); }

    CParticleSystem* s = nullptr;
    std::vector<SParticle> particles = std::vector<SParticle>(4);
};

} // namespace

TEST_F(ParticleModelsTest, NewbornDirectionsAndBirthShifts)
{
    // No direction at all: random unit directions, even when rotated.
    core::CMatrix4 turned;
    turned[0] = 0.f, turned[1] = 1.f, turned[4] = -1.f, turned[5] = 0.f;
    s->m_WorldMatrix = &turned;
    s->m_RandomFactorVariation = 1.f;
    s->CParticleSystemMotionModel::initParticles(begin(), end());
    for (const SParticle& p : particles) {
        EXPECT_NEAR(p.direction.getLength(), 1.f, 1e-6f);
        EXPECT_EQ(p.motionRandomFactor, particles[0].motionRandomFactor);
    }
    EXPECT_NE(particles[0].direction, particles[1].direction);

    // A direction turned with the emitter; the batch is spread over the step.
    particles.assign(4, SParticle());
    s->m_Direction = vector3df(1.f, 0.f, 0.f);
    s->m_Speed = 2.f;
    s->CParticleSystemMotionModel::initParticles(begin(), end());
    const float shifts[] = {-0.075f, -0.05f, -0.025f, 0.f};
    for (int i = 0; i < 4; ++i) {
        const SParticle& p = particles[i];
        EXPECT_NEAR(p.direction.Y, 1.f, 1e-6f);
        EXPECT_NEAR(p.velocity.Y, 2.f, 1e-6f);
        EXPECT_NEAR(p.position.Y, shifts[i] * 2.f, 1e-6f) << i;
    }

    // The emitter's own motion is inherited.
    core::CMatrix4 moved;
    moved[12] = 0.1f;
    s->m_WorldMatrix = &moved;
    s->m_Speed = 0.f;
    s->m_InheritEmitterVelocity = 1.f;
    particles.assign(1, SParticle());
    s->CParticleSystemMotionModel::initParticles(begin(), end());
    EXPECT_EQ(particles[0].velocity, vector3df(2.9999998f, 0.f, 0.f));
    EXPECT_NEAR(particles[0].direction.X, 1.f, 1e-6f);
    EXPECT_EQ(particles[0].direction.Y, 0.f);
}

TEST_F(ParticleModelsTest, IntegrationAndWandering)
{
    for (SParticle& p : particles) {
        p.velocity = vector3df(1.f, 0.f, 0.f);
        p.lifeTime = 1.f;
        p.motionRandomFactor = 1.f;
        p.motionRandomDirection = vector3df(0.f, 0.3f, 0.f);
    }
    // Speed scale 0 and no curve: nothing moves.
    s->m_SpeedScale.Value = 0.f;
    s->m_RandomScale.Value = 0.f;
    s->updateSpeedFactors(begin(), end());
    s->integrate(begin(), end());
    for (const SParticle& p : particles)
        EXPECT_EQ(p.position, vector3df(0.f, 0.f, 0.f));

    // The wandering direction turns when the age crosses a change time.
    s->m_SpeedScale.Value = 1.f;
    s->m_RandomScale.Value = 2.f;
    s->m_RandomChangeTime.Value = 0.5f;
    s->m_Randomness.Value = 1.f;
    particles[0].age = 0.55f; // 0.45 s to 0.55 s: crosses 0.5
    particles[1].age = 0.45f; // 0.35 s to 0.45 s: does not
    s->updateSpeedFactors(begin(), end());
    s->integrate(begin(), begin() + 2);
    EXPECT_NEAR(particles[0].motionRandomDirection.getLength(), 1.f, 1e-6f);
    EXPECT_EQ(particles[1].motionRandomDirection, vector3df(0.f, 0.3f, 0.f));
    EXPECT_NEAR(particles[1].position.X, 0.1f, 1e-7f);
    EXPECT_NEAR(particles[1].position.Y, 0.06f, 1e-7f);
}

TEST_F(ParticleModelsTest, SizesAtBirth)
{
    s->m_Size = vector3df(2.f, 2.f, 2.f);
    s->m_SizeScale.Value = vector3df(0.5f, 0.5f, 0.5f);
    s->CParticleSystemSizeModel::initParticles(begin(), end());
    for (const SParticle& p : particles) {
        EXPECT_EQ(p.baseSize, vector3df(2.f, 2.f, 2.f));
        EXPECT_EQ(p.size, vector3df(1.f, 1.f, 1.f));
    }

    s->m_Uniform = 1;
    s->m_SizeVariation = vector3df(1.f, 0.f, 0.f);
    s->CParticleSystemSizeModel::initParticles(begin(), end());
    for (const SParticle& p : particles) {
        EXPECT_EQ(p.baseSize.X, p.baseSize.Y);
        EXPECT_EQ(p.baseSize.X, p.baseSize.Z);
    }
    EXPECT_NE(particles[0].baseSize.X, particles[1].baseSize.X);
}

TEST_F(ParticleModelsTest, SpinAnglesSpeedsAndPivots)
{
    s->m_AngleMode = 1;
    s->m_Angle = 90.f;
    s->CParticleSystemSpinModel::initParticles(begin(), end());
    EXPECT_EQ(particles[0].spinAngle, 1.5707964f);

    s->m_AngleMode = 0;
    particles.assign(200, SParticle());
    s->CParticleSystemSpinModel::initParticles(begin(), end());
    for (const SParticle& p : particles) {
        EXPECT_GE(p.spinAngle, 0.f);
        EXPECT_LT(p.spinAngle, 6.2831855f);
    }

    // Unknown modes start at 0; zero base sizes and velocities with nothing
    // on screen give no undefined values.
    particles.assign(1, SParticle());
    particles[0].spinAngle = 7.f;
    particles[0].velocity = vector3df(0.f, 0.f, 5.f);
    s->m_AngleMode = 5;
    s->m_AlignToVelocity = 1;
    s->m_Pivot = vector3df(1.f, 1.f, 1.f);
    s->CParticleSystemSpinModel::initParticles(begin(), end());
    s->CParticleSystemSpinModel::updateParticles(begin(), end());
    EXPECT_EQ(particles[0].spinAngle, 0.f);
    EXPECT_EQ(particles[0].pivot, vector3df(0.f, 0.f, 0.f));

    // 180 degrees per second at scale 1 turn by pi per second.
    s->m_AlignToVelocity = 0;
    s->m_SpinScale.Value = 1.f;
    particles[0].spinBaseSpeed = 180.f;
    particles[0].spinAngle = 0.f;
    particles[0].baseSize = vector3df(2.f, 2.f, 2.f);
    particles[0].size = vector3df(1.f, 2.f, 4.f);
    s->CParticleSystemSpinModel::updateParticles(begin(), end());
    EXPECT_NEAR(particles[0].spinAngle, 3.1415927f * 0.1f, 1e-6f);
    EXPECT_EQ(particles[0].pivot, vector3df(0.5f, 1.f, 2.f));
}

TEST_F(ParticleModelsTest, AtlasFramesAndMirroring)
{
    s->m_FrameColumns = 4;
    s->m_FrameRows = 2;
    particles.assign(9, SParticle());
    s->CParticleSystemColorModel::initParticles(begin(), end());
    const float* rect = particles[5].textureRect;
    EXPECT_EQ(rect[0], 0.25f);
    EXPECT_EQ(rect[1], 0.5f);
    EXPECT_EQ(rect[2], 0.5f);
    EXPECT_EQ(rect[3], 1.f);
    EXPECT_EQ(particles[8].textureRect[0], 0.f);
    EXPECT_EQ(particles[8].textureRect[1], 0.f);

    // A random draw of exactly 1 picks the last frame, not one past it.
    s->m_RandomFrame = -1;
    s->m_RandomState = StateBeforeOne;
    particles.assign(1, SParticle());
    s->CParticleSystemColorModel::initParticles(begin(), end());
    EXPECT_EQ(particles[0].textureRect[0], 0.75f);
    EXPECT_EQ(particles[0].textureRect[3], 1.f);

    s->m_FrameColumns = 1;
    s->m_FrameRows = 0; // raised to 1
    s->m_FlipU = 1;
    particles.assign(1, SParticle());
    s->CParticleSystemColorModel::initParticles(begin(), end());
    EXPECT_EQ(s->m_FrameRows, 1);
    const float flipped[] = {1.f, 0.f, 0.f, 1.f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(particles[0].textureRect[i], flipped[i]);
}

TEST_F(ParticleModelsTest, BirthColours)
{
    s->m_Color = video::SColor(10, 20, 30, 40);
    s->m_ColorVariationFrequency[0] = 3.f;
    s->CParticleSystemColorModel::initParticles(begin(), end());
    for (const SParticle& p : particles)
        EXPECT_EQ(p.color, s->m_Color);

    // A hue pushed to 360 is red again, not left as it was.
    s->m_ColorVariationFrequency[0] = 0.f;
    s->m_Color = video::SColor(255, 0, 0, 255);
    s->m_ColorVariation[0] = 360.f;
    s->m_RandomState = StateBeforeOne;
    particles.assign(1, SParticle());
    particles[0].color = video::SColor(0xFFFFFFFFu);
    s->CParticleSystemColorModel::initParticles(begin(), end());
    EXPECT_EQ(particles[0].color, video::SColor(255, 0, 0, 255));

    // Value and alpha variations keep the hue and saturation of pure red.
    s->m_ColorVariation[0] = 0.f;
    s->m_ColorVariation[2] = 5.f;
    s->m_ColorVariation[3] = 5.f;
    particles.assign(50, SParticle());
    s->CParticleSystemColorModel::initParticles(begin(), end());
    for (const SParticle& p : particles) {
        EXPECT_EQ(p.color.getGreen(), 0u);
        EXPECT_EQ(p.color.getBlue(), 0u);
    }
}
