// Two particle systems stepped on two threads under a budget too small for
// both: each one's start reclaims the other's idle storage, which must never
// be freed while its own thread fills or ages it.

#include "ParticleSystemFixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

using ParticleReclaimThreadTest = test::ParticleSystemFixture;

} // namespace

TEST_F(ParticleReclaimThreadTest, ReclaimNeverFreesStorageAnotherThreadIsUsing)
{
    manager.setParticleBudget(10);
    // Short lives: each system empties, goes idle and starts again.
    CParticleSystem* a = make(8, 200.f, 0.02f);
    CParticleSystem* b = make(8, 200.f, 0.02f);
    auto run = [](CParticleSystem* s) {
        for (int i = 0; i < 3000; ++i) {
            step(s, i % 7 == 0 ? 0.05f : 0.005f);
            ASSERT_LE(s->m_Particles.size(), 8u);
            for (const SParticle& p : s->m_Particles)
                ASSERT_LT(p.age, 1.f);
        }
    };
    std::thread first(run, a);
    std::thread second(run, b);
    first.join();
    second.join();
    EXPECT_LE(manager.getReservedParticles(), 16u);
}
