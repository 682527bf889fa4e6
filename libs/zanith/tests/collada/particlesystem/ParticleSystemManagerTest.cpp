// The shared particle budget: reserving, reclaiming idle systems' storage and
// the order of the manager's list.

#include "ParticleSystemFixture.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::collada::ps;
using test::ParticleSystemFixture;

namespace {

using ParticleSystemManagerTest = ParticleSystemFixture;

} // namespace

TEST_F(ParticleSystemManagerTest, StartingSystemReclaimsIdleStorageFromTheBack)
{
    ASSERT_EQ(manager.getReservedParticles(), 0u);
    CParticleSystem* a = make(1000);
    manager.allocateParticles(a, 1000);
    CParticleSystem* b = make(800, 10.f);
    step(b, 1.f);
    EXPECT_EQ(a->m_Particles.capacity(), 0u);
    EXPECT_EQ(b->m_Particles.capacity(), 800u);
    EXPECT_EQ(manager.getReservedParticles(), 800u);
    EXPECT_TRUE(b->m_IsActive);

    // The budget can be changed; a count below 1 needs nothing.
    manager.setParticleBudget(250);
    EXPECT_EQ(manager.getParticleBudget(), 250u);
    EXPECT_TRUE(manager.reclaimParticles(0));
}

TEST_F(ParticleSystemManagerTest, ActiveSystemsKeepTheirStorageAndTheBudgetIsExceeded)
{
    ASSERT_EQ(manager.getReservedParticles(), 0u);
    CParticleSystem* a = make(1000, 10.f);
    step(a, 1.f);
    ASSERT_TRUE(a->m_IsActive);
    CParticleSystem* b = make(800, 10.f);
    step(b, 1.f);
    EXPECT_EQ(a->m_Particles.capacity(), 1000u);
    EXPECT_EQ(b->m_Particles.capacity(), 800u);
    EXPECT_EQ(manager.getReservedParticles(), 1800u);

    // A new idle system in front of an active one is out of the reclaim's reach.
    CParticleSystem* fresh = make(50);
    manager.allocateParticles(fresh, 50);
    ASSERT_EQ(manager.getSystems().front(), fresh);
    EXPECT_FALSE(manager.reclaimParticles(10));
    EXPECT_EQ(fresh->m_Particles.capacity(), 50u);
}

TEST_F(ParticleSystemManagerTest, ReclaimWalksIdleSystemsUntilEnoughIsFree)
{
    CParticleSystem* first = make(30);
    CParticleSystem* second = make(20);
    CParticleSystem* third = make(10);
    for (CParticleSystem* s : {first, second, third})
        manager.allocateParticles(s, s->m_MaxParticles);
    ASSERT_EQ(manager.getReservedParticles(), 60u);
    // From the back: first (30) is enough for 25.
    EXPECT_TRUE(manager.reclaimParticles(25));
    EXPECT_EQ(first->m_Particles.capacity(), 0u);
    EXPECT_EQ(second->m_Particles.capacity(), 20u);
    // The rest is not enough for 100: everything idle goes, the answer is false.
    EXPECT_FALSE(manager.reclaimParticles(100));
    EXPECT_EQ(second->m_Particles.capacity(), 0u);
    EXPECT_EQ(third->m_Particles.capacity(), 0u);
    EXPECT_EQ(manager.getReservedParticles(), 0u);

    // A capacity changed after the grant makes the count drift, never below 0.
    manager.allocateParticles(third, 10);
    third->m_MaxParticles = 15;
    manager.freeParticles(third);
    EXPECT_EQ(manager.getReservedParticles(), 0u);
}

TEST_F(ParticleSystemManagerTest, ListOrderFollowsActivityAndReleaseRemoves)
{
    CParticleSystem* a = make();
    CParticleSystem* b = make();
    EXPECT_EQ(manager.getSystems().front(), b);
    manager.activate(a);
    EXPECT_EQ(manager.getSystems().front(), a);
    manager.deactivate(a);
    EXPECT_EQ(manager.getSystems().back(), a);
    EXPECT_FALSE(a->m_IsActive);
    manager.releaseParticleSystem(a);
    EXPECT_EQ(manager.getSystems().size(), 1u);
    manager.releaseParticleSystem(a);
    EXPECT_EQ(manager.getSystems().size(), 1u);

    // Storage beyond what 32-bit sizes can hold is refused.
    manager.allocateParticles(b, CParticleSystemManager::MaxParticleRecords + 1);
    EXPECT_EQ(b->m_Particles.capacity(), 0u);
    EXPECT_EQ(manager.getReservedParticles(), 0u);
}
