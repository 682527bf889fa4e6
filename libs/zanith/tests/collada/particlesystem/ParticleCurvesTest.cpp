// Curve-driven particle parameters over an animation block of a scene
// database: the birth rate following a timeline (values and key sums), the
// update-rate curve over the level-of-detail factor, and curves too short to search.

#include "AnimationStreamingFixtures.h"
#include "AnimationTrackBuilders.h"
#include "ParticleSystemFixture.h"

#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/particlesystem/CParticleSystemGenerationModel.h"
#include "zanith/collada/particlesystem/SAnimatedParameter.h"
#include "zanith/collada/particlesystem/particleCurves.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zanith;
using namespace zanith::collada::ps;

namespace {

class TestAnimator : public scene::ISceneNodeAnimator
{
public:
    void animateNode(scene::ISceneNode*, std::uint32_t) override {}
    boost::intrusive_ptr<scene::ISceneNodeAnimator> clone() override { return nullptr; }
};

// An emitter parameter curve (three floats a key, the first one read) whose
// keys are the key data of the one resident segment of a database of its own.
struct ParticleCurvesTest : streamingtest::AnimationStreamingFixture
{
    // Keys as (milliseconds, value); block becomes the new database's block.
    res::SRecord open(const std::vector<std::pair<std::int32_t, float>>& keys)
    {
        test::STrackRecords records;
        test::SceneDatabaseBuilder::Record segmentRecord = 0;
        const std::string name = "particles" + std::to_string(databases.size()) + ".bsdb";
        databases.emplace_back(new collada::CColladaDatabase(AnimationStreamingFixture::open(
            name, {streamingtest::segment(0, 100000, 1, 16, true)}, {}, "anim.stream",
            [&](test::SceneDatabaseBuilder& b, test::SceneDatabaseBuilder::Record first) {
                test::STrackSpec spec;
                spec.kind = 36;
                for (const auto& key : keys) {
                    spec.times.push_back(key.first);
                    spec.values.insert(spec.values.end(), {key.second, 0.f, 0.f});
                }
                records = test::addTrack(b, spec);
                segmentRecord = first;
                b.relative(first, 24, records.keyData);
            })));
        const collada::CColladaDatabase& database = *databases.back();
        block = new collada::CAnimationBlock(database, res::SRecord(), database.getRoot().advance(segmentRecord, 28));
        return database.getRoot().advance(records.animation, 32);
    }

    CParticleSystem* make(float birthRate = 0.f)
    {
        CParticleSystem* s = systems.make(1000, birthRate);
        s->m_AnimationBlock = block;
        animator->setTimelineController(timeline);
        s->m_Animator = animator;
        return s;
    }

    std::vector<std::unique_ptr<collada::CColladaDatabase>> databases;
    boost::intrusive_ptr<collada::CAnimationBlock> block;
    boost::intrusive_ptr<collada::CTimelineController> timeline{new collada::CTimelineController};
    boost::intrusive_ptr<TestAnimator> animator{new TestAnimator};
    test::ParticleSystems systems;
};

} // namespace

TEST_F(ParticleCurvesTest, CurvesAreReadThroughTheBlock)
{
    const res::SRecord curve = open({{0, 2.f}, {100, 4.f}, {200, 8.f}});
    CParticleSystem* s = make();
    const collada::SAnimationAccessor three = getAccessor(*s, curve);
    ASSERT_TRUE(isCurveReadable(three));
    EXPECT_EQ(getCurveLength(three), 200.f);
    EXPECT_FLOAT_EQ(getCurveFloat(three, 50.f), 3.f);

    // findKey: the last key at or before the time, searched from the second key.
    struct
    {
        float time;
        std::int32_t key;
    } cases[] = {{-10.f, 0}, {0.f, 0}, {99.f, 0}, {100.f, 1}, {150.f, 1}, {200.f, 2}, {5000.f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(findKey(three, c.time), c.key) << c.time;
    // One key: always key 0; no key: unreadable, treated as unbound.
    const res::SRecord single = open({{50, 1.f}});
    s->m_AnimationBlock = block;
    const collada::SAnimationAccessor one = getAccessor(*s, single);
    EXPECT_EQ(findKey(one, 500.f), 0);
    EXPECT_EQ(getCurveLength(one), 0.f);
    const res::SRecord empty = open({});
    s->m_AnimationBlock = block;
    const collada::SAnimationAccessor none = getAccessor(*s, empty);
    EXPECT_EQ(findKey(none, 500.f), 0);
    EXPECT_FALSE(isCurveReadable(none));

    // An animated parameter uses its curve only when bound, enabled and with a block.
    SAnimatedParameter<float> parameter;
    EXPECT_FALSE(parameter.usesTrack(*s));
    parameter.Track = single;
    EXPECT_TRUE(parameter.usesTrack(*s));
    parameter.Enabled = 0;
    EXPECT_FALSE(parameter.usesTrack(*s));
    parameter.Enabled = 1;
    s->m_AnimationBlock.reset();
    EXPECT_FALSE(parameter.usesTrack(*s));
}

TEST_F(ParticleCurvesTest, BirthRateFollowsTheTimeline)
{
    CParticleSystem* s = make(1.f);
    s->m_RateCurve = open({{0, 10.f}, {100, 20.f}, {200, 40.f}});
    s->m_AnimationBlock = block;
    timeline->setRange(0.f, 1000.f, true);
    timeline->setCurrentTime(100.f);
    test::ParticleSystems::step(s, 0.f);
    EXPECT_EQ(s->m_BirthRate, 20.f);

    // Without a timeline nothing is born and the carry stays.
    s->m_Carry = 0.5f;
    animator->setTimelineController(nullptr);
    test::ParticleSystems::step(s, 1.f);
    EXPECT_TRUE(s->m_Particles.empty());
    EXPECT_EQ(s->m_Carry, 0.5f);

    // A curve without keys leaves the constant rate.
    s->m_RateCurve = open({});
    s->m_AnimationBlock = block;
    s->m_BirthRate = 3.f;
    s->m_Carry = 0.f;
    test::ParticleSystems::step(s, 1.f);
    EXPECT_EQ(s->m_Particles.size(), 3u);
}

TEST_F(ParticleCurvesTest, KeySumsCountThePassedKeys)
{
    CParticleSystem* s = make();
    s->m_RateCurveMode = 1;
    s->m_RateCurve = open({{0, 1.f}, {100, 10.f}, {200, 100.f}});
    s->m_AnimationBlock = block;
    timeline->setRange(0.f, 1000.f, true);
    timeline->setLoop(false);
    // Steps 50-150 and 150-250: keys 0 and 1, then 1 and 2.
    s->m_DeltaTime = 0.1f;
    timeline->setCurrentTime(150.f);
    s->generate();
    EXPECT_EQ(s->m_BirthRate, 11.f);
    timeline->setCurrentTime(250.f);
    s->generate();
    EXPECT_EQ(s->m_BirthRate, 110.f);

    // A looping timeline wrapping from 950 to 50: keys from the clip start to the
    // current key, and from the previous step's key to the clip end.
    s->m_RateCurve = open({{0, 1.f}, {100, 10.f}, {900, 100.f}, {1000, 1000.f}});
    s->m_AnimationBlock = block;
    timeline->setLoop(true);
    timeline->setCurrentTime(50.f);
    s->generate();
    EXPECT_EQ(s->m_BirthRate, 1.f + 100.f + 1000.f);
}

TEST_F(ParticleCurvesTest, UpdateRateCurveHoldsStepsBack)
{
    // Minimum step interval of 0.1 s at every distance.
    const res::SRecord curve = open({{0, 0.1f}, {1000, 0.1f}});
    CParticleSystem* s = make(10.f);
    s->m_UpdateRateLod = curve;
    test::ParticleSystems::step(s, 0.04f);
    test::ParticleSystems::step(s, 0.04f);
    EXPECT_EQ(s->m_Time, 0.f);
    EXPECT_FLOAT_EQ(s->m_StepAccumulator, 0.08f);
    EXPECT_FLOAT_EQ(s->m_SnapshotTimer, 0.08f);
    test::ParticleSystems::step(s, 0.04f);
    EXPECT_FLOAT_EQ(s->m_DeltaTime, 0.12f);
    EXPECT_FLOAT_EQ(s->m_Time, 0.04f);
    EXPECT_EQ(s->m_StepAccumulator, 0.f);
    EXPECT_EQ(s->m_Particles.size(), 1u);

    // Without a block the curve has no effect.
    s->m_AnimationBlock.reset();
    test::ParticleSystems::step(s, 0.01f);
    EXPECT_FLOAT_EQ(s->m_DeltaTime, 0.01f);
}
