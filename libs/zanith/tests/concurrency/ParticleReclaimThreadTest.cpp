// Two particle systems stepped on two threads under a budget too small for
// both: each one's start reclaims the other's idle storage, which must never
// be freed while its own thread fills or ages it; and their driver bindings
// are made and freed on the drawing thread only.

#include "ParticleDrawingFixture.h"
#include "ParticleSystemFixture.h"

#include "brum/ThreadRegistry.h"
#include "zanith/video/CDriverBinding.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

using ParticleReclaimThreadTest = test::ParticleSystemFixture;

// Drawable systems with persistent bindings, with the test's thread as the
// framework's main thread.
struct ParticleBindingThreadTest : test::ParticleDrawingFixture
{
    ParticleBindingThreadTest() { registry.StartThread(); }
    ~ParticleBindingThreadTest() override { registry.EndThread(); }

    // Short lives: the system empties, goes idle and starts again.
    CParticleSystem* bound()
    {
        CParticleSystem* s = drawable(8, material());
        s->m_BirthRate = 200.f;
        s->m_LifeTime = 0.02f;
        s->m_ShareProcessBuffer = false;
        s->reset();
        return s;
    }

    brum::ThreadRegistry registry;
};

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

// A system reset on the main thread starts again on a worker while another
// worker keeps a third one emitting: its start takes the storage of the idle
// one back. Neither its new binding nor the idle one's end happens on the
// worker; the main thread's next prepareStreams fits both bindings to their
// storage.
TEST_F(ParticleBindingThreadTest, BindingsAreMadeAndFreedOnTheDrawingThreadOnly)
{
    manager.setParticleBudget(20);
    CParticleSystem* starting = bound();
    CParticleSystem* idle = bound();
    CParticleSystem* emitting = bound();
    for (CParticleSystem* s : {starting, idle, emitting}) {
        step(s, 0.005f);
        ASSERT_GT(s->m_Particles.capacity(), 0u);
        ASSERT_TRUE(s->m_DriverBinding);
    }
    idle->m_BirthRate = 0.f;
    for (int i = 0; i < 4 && !idle->m_Particles.empty(); ++i)
        step(idle, 0.05f);
    ASSERT_TRUE(idle->m_Particles.empty());
    starting->reset();

    const std::size_t made = driver->streamCreations.size();
    const video::CDriverBinding* idleBinding = idle->m_DriverBinding.get();
    auto run = [](CParticleSystem* s) {
        for (int i = 0; i < 200; ++i)
            step(s, 0.005f);
    };
    std::thread first(run, starting);
    std::thread second(run, emitting);
    first.join();
    second.join();
    ASSERT_EQ(idle->m_Particles.capacity(), 0u); // taken back by the start
    ASSERT_GT(starting->m_Particles.capacity(), 0u);
    EXPECT_EQ(driver->streamCreations.size(), made);
    EXPECT_EQ(idle->m_DriverBinding.get(), idleBinding);

    for (CParticleSystem* s : {starting, idle, emitting}) {
        s->prepareStreams();
        s->releaseProcessBuffers();
    }
    EXPECT_EQ(driver->streamCreations.size(), made + 1);
    EXPECT_TRUE(starting->m_DriverBinding);
    EXPECT_FALSE(idle->m_DriverBinding);
    EXPECT_TRUE(emitting->m_DriverBinding);
}
