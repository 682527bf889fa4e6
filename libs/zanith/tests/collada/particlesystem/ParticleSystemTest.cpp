// A particle system's step, compaction, reset and parameter addressing, and the
// generation and life models, on systems without curves.

#include "ParticleSystemFixture.h"

#include "zanith/collada/particlesystem/minstdNext.h"
#include "zanith/os/rand15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zanith;
using namespace zanith::collada::ps;
using test::ParticleSystemFixture;

namespace {

using ParticleSystemTest = ParticleSystemFixture;

// The variation that makes the next step's random part exactly extra when the
// step lasts one second (the draw the generation model will make next).
float variationFor(const CParticleSystem& system, float extra)
{
    std::int32_t state = system.m_RandomState;
    return extra / (2.f * minstdNext(state) - 1.f);
}

} // namespace

TEST_F(ParticleSystemTest, BirthCountsCarryTheirFractions)
{
    CParticleSystem* s = make(100, 10.f);
    const std::size_t expected[] = {0, 0, 0, 0, 0, 0, 1};
    for (const std::size_t count : expected) {
        step(s, 0.016f);
        EXPECT_EQ(s->m_Particles.size(), count);
    }
    EXPECT_NEAR(s->m_Carry, 0.12f, 1e-5f);

    // (base, extra) of one-second steps: births and the carry that is left.
    struct
    {
        float base, extra;
        std::size_t born;
        float carry;
    } cases[] = {{0.2f, -0.9f, 0, -0.7f}, {2.7f, -1.5f, 1, 0.2f}, {1.9f, 0.9f, 1, 1.8f}};
    for (const auto& c : cases) {
        CParticleSystem* t = make(100, c.base);
        t->m_RateVariation = variationFor(*t, c.extra);
        step(t, 1.f);
        EXPECT_EQ(t->m_Particles.size(), c.born) << c.base << ", " << c.extra;
        EXPECT_NEAR(t->m_Carry, c.carry, 1e-5f) << c.base << ", " << c.extra;
    }
    // A carry above 1 gives a birth even in a step of no length.
    CParticleSystem* last = systems.back();
    last->m_RateVariation = 0.f;
    step(last, 0.f);
    EXPECT_EQ(last->m_Particles.size(), 2u);
    EXPECT_NEAR(last->m_Carry, 0.8f, 1e-5f);
}

TEST_F(ParticleSystemTest, BirthsBeyondTheCapacityAreDropped)
{
    CParticleSystem* s = make(50, 48.f);
    step(s, 1.f);
    ASSERT_EQ(s->m_Particles.size(), 48u);
    s->m_BirthRate = 5.f;
    step(s, 1.f);
    EXPECT_EQ(s->m_Particles.size(), 50u);
    EXPECT_EQ(s->m_Carry, 0.f);
    EXPECT_EQ(s->m_Particles.capacity(), 50u);

    // Without capacity nothing is ever born.
    CParticleSystem* none = make(0, 100.f);
    for (int i = 0; i < 3; ++i)
        step(none, 1.f);
    EXPECT_TRUE(none->m_Particles.empty());
    EXPECT_FALSE(none->m_IsActive);
}

TEST_F(ParticleSystemTest, NewbornsAreSpreadOverTheirStep)
{
    CParticleSystem* s = make(100, 8.f, 2.f);
    s->m_SortMode = 0; // in birth order
    step(s, 0.5f);
    ASSERT_EQ(s->m_Particles.size(), 4u);
    EXPECT_EQ(s->m_BirthInterval, 0.125f);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(s->m_Particles[k].lifeTime, 2.f);
        EXPECT_FLOAT_EQ(s->m_Particles[k].age, static_cast<float>(k + 1) * 0.5f / (4.f * 2.f)) << k;
    }
}

TEST_F(ParticleSystemTest, LifeSpansOfZeroOrLessAreBornDeadAndNeverSurvive)
{
    CParticleSystem* s = make(100, 0.f, 0.f);
    s->m_Particles.reserve(3);
    s->resizeParticles(3);
    s->m_BirthInterval = s->m_DeltaTime = 0.1f;
    s->CParticleSystemLifeModel::initParticles(s->m_Particles.data(), s->m_Particles.data() + 3);
    s->CParticleSystemLifeModel::updateParticles(s->m_Particles.data(), s->m_Particles.data() + 3);
    for (const SParticle& p : s->m_Particles) {
        EXPECT_EQ(p.age, 2.f);
        EXPECT_EQ(p.lifeTime, -1.f);
    }

    // A variation of more than twice the span: some are born dead, none is seen.
    CParticleSystem* wide = make(200, 100.f, 1.f);
    wide->m_LifeVariation = 10.f;
    step(wide, 1.5f);
    EXPECT_LT(wide->m_Particles.size(), 100u);
    EXPECT_GT(wide->m_Particles.size(), 0u);
    for (const SParticle& p : wide->m_Particles) {
        EXPECT_GT(p.lifeTime, 0.f);
        EXPECT_LT(p.age, 1.f);
    }
}

TEST_F(ParticleSystemTest, CompactionFillsHolesFromTheBack)
{
    // Particles named by position.X; 0 marks a dead one.
    struct
    {
        std::vector<int> before, after;
    } cases[] = {{{0, 1, 2}, {2, 1}}, {{1, 0, 2, 0}, {1, 2}}, {{0, 0}, {}}, {{1, 2, 3}, {1, 2, 3}}, {{0, 1}, {1}}};
    for (const auto& c : cases) {
        CParticleSystem* s = make();
        s->m_SortMode = 0; // left in the order compaction gives
        s->m_Particles.reserve(c.before.size());
        for (const int name : c.before) {
            SParticle p;
            p.position.X = static_cast<float>(name);
            p.age = name ? 0.5f : 2.f;
            p.lifeTime = name ? 1.f : -1.f;
            s->m_Particles.push_back(p);
        }
        step(s, 0.f);
        std::vector<int> after;
        for (const SParticle& p : s->m_Particles)
            after.push_back(static_cast<int>(p.position.X));
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(ParticleSystemTest, StepTimingRegistrationAndSnapshots)
{
    core::CMatrix4 world;
    world[12] = 5.f;
    CParticleSystem* s = make(10);
    s->m_WorldMatrix = &world;
    s->m_CameraMatrix = &core::IdentityMatrix;
    CParticleSystem* other = make(10);

    // No particles: the snapshot is taken at once, the registration stays.
    step(s, 0.001f);
    EXPECT_EQ(s->m_LastWorldMatrix[12], 5.f);
    EXPECT_FALSE(s->m_IsActive);
    EXPECT_EQ(manager.getSystems().front(), other);

    // A step of no length steps without ageing.
    s->m_BirthRate = 40.f;
    step(s, 0.1f);
    ASSERT_EQ(s->m_Particles.size(), 4u);
    EXPECT_TRUE(s->m_IsActive);
    EXPECT_EQ(manager.getSystems().front(), s);
    const float age = s->m_Particles[0].age;
    const float time = s->m_Time;
    s->m_BirthRate = 0.f;
    step(s, 0.f);
    EXPECT_EQ(s->m_DeltaTime, 0.f);
    EXPECT_EQ(s->m_Time, time);
    EXPECT_EQ(s->m_Particles[0].age, age);

    // The snapshot follows the world matrix at most every 1/30 s.
    world[12] = 6.f;
    step(s, 0.01f);
    EXPECT_EQ(s->m_LastWorldMatrix[12], 5.f);
    step(s, 0.03f);
    EXPECT_EQ(s->m_LastWorldMatrix[12], 6.f);
    EXPECT_EQ(s->m_SnapshotTimer, 0.f);

    // All dying in one step: empty and deactivated in that step, moved to the back.
    step(s, 5000.f);
    EXPECT_TRUE(s->m_Particles.empty());
    EXPECT_FALSE(s->m_IsActive);
    EXPECT_EQ(manager.getSystems().back(), s);
}

TEST_F(ParticleSystemTest, LevelOfDetailFollowsTheCameraDistance)
{
    core::CMatrix4 world;
    world[14] = 60.f;
    // The view matrix of a camera at (0, 0, 10) looking down the axes.
    core::CMatrix4 view;
    view[14] = -10.f;
    struct
    {
        float near, far, factor;
    } cases[] = {{10.f, 110.f, 0.4f}, {60.f, 100.f, 0.f}, {0.f, 25.f, 2.f}, {50.f, 50.f, 0.25f}};
    for (const auto& c : cases) {
        CParticleSystem* s = make();
        s->m_WorldMatrix = &world;
        s->m_CameraMatrix = &view;
        s->m_LodNearDistance = c.near;
        s->m_LodFarDistance = c.far;
        s->m_LodFactor = 0.25f;
        step(s, 0.01f);
        EXPECT_FLOAT_EQ(s->m_LodFactor, c.factor) << c.near << " " << c.far;
    }

    world[0] = 2.f;
    world[5] = 3.f;
    CParticleSystem* s = systems.back();
    step(s, 0.01f);
    EXPECT_EQ(s->m_WorldScale, core::vector3df(2.f, 3.f, 1.f));
}

TEST_F(ParticleSystemTest, ParametersAreAddressedByIdAndOffset)
{
    CParticleSystem* s = make();
    ASSERT_EQ(CParticleSystem::ParameterOffsets.size(), 102u);
    EXPECT_EQ(s->getParameterAddress(93), &s->m_UpdateRateLod);
    EXPECT_EQ(s->getParameterAddress(102), nullptr);
    EXPECT_EQ(&s->m_LodNearDistance + 1, &s->m_LodFarDistance);

    struct
    {
        std::uint32_t id;
        const void* address;
    } cases[] = {{0, &s->m_AnimationBlock},     {3, &s->m_BakerKind},      {5, &s->m_LocalSpace},
                 {7, &s->m_ScaleVelocities},    {8, &s->m_BirthRate},      {9, &s->m_RateCurve},
                 {14, &s->m_MaxParticles},      {66, &s->m_LifeTime},      {68, &s->m_LifeNoiseFrequency},
                 {92, &s->m_LodNearDistance},   {94, &s->m_BirthRateLod},  {96, &s->m_OrientationMode},
                 {97, &s->m_AxesRelative},      {99, &s->m_UpAxis}};
    for (const auto& c : cases) {
        EXPECT_EQ(s->getParameterAddress(c.id), c.address) << c.id;
        EXPECT_EQ(reinterpret_cast<char*>(s) + CParticleSystem::ParameterOffsets[c.id], c.address) << c.id;
    }
    // Writing through the table reaches the same field of another system.
    CParticleSystem* other = make();
    *reinterpret_cast<float*>(reinterpret_cast<char*>(other) + CParticleSystem::ParameterOffsets[66]) = 3.5f;
    EXPECT_EQ(other->m_LifeTime, 3.5f);
}

TEST_F(ParticleSystemTest, ResetReseedsAndRestarts)
{
    // Same seed, same steps, same particles.
    auto run = [&](std::int32_t seed) {
        CParticleSystem* s = make(100, 30.f, 1.f);
        s->m_LifeVariation = 0.5f;
        s->m_RandomSeed = seed;
        s->reset();
        std::vector<float> spans;
        for (int i = 0; i < 5; ++i)
            step(s, 0.1f);
        for (const SParticle& p : s->m_Particles)
            spans.push_back(p.lifeTime);
        return spans;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));

    // Seed 0 takes the engine's draw; channel offsets come from the states that follow.
    os::srand15(7);
    const std::int32_t draw = os::rand15();
    os::srand15(7);
    CParticleSystem* s = make();
    s->m_RandomSeed = 0;
    s->reset();
    std::int32_t state = toRandomState(draw);
    ASSERT_EQ(s->m_SmoothRandom.getChannelOffsets().size(), 18u);
    for (std::size_t c = 0; c < 18; ++c) {
        minstdNext(state);
        EXPECT_EQ(s->m_SmoothRandom.getChannelOffsets()[c], static_cast<float>(state % 2000)) << c;
    }
    EXPECT_EQ(s->m_RandomState, state);

    // Reset of an active system gives its storage back; the next births ask again.
    s->m_BirthRate = 10.f;
    step(s, 1.f);
    ASSERT_TRUE(s->m_IsActive);
    const std::uint32_t reserved = manager.getReservedParticles();
    s->reset();
    EXPECT_EQ(s->m_Particles.capacity(), 0u);
    EXPECT_EQ(s->m_Time, 0.f);
    EXPECT_EQ(manager.getReservedParticles(), reserved - 100u);
    step(s, 1.f);
    EXPECT_EQ(s->m_Particles.capacity(), 100u);
    EXPECT_EQ(manager.getReservedParticles(), reserved);
}
