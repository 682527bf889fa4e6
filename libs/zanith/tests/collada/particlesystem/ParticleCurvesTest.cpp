// Curve-driven particle parameters over an animation block of a scene
// database: the birth rate following a timeline (values and key sums), the
// update-rate curve over the level-of-detail factor, curves too short to
// search, and the size, spin, speed, colour and texture-transform curves over
// a particle's life.

#include "AnimationStreamingFixtures.h"
#include "AnimationTrackBuilders.h"
#include "ParticleSystemFixture.h"

#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/particlesystem/CParticleSystemGenerationModel.h"
#include "zanith/collada/particlesystem/SAnimatedParameter.h"
#include "zanith/collada/particlesystem/particleCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace zanith;
using namespace zanith::collada::ps;
using core::vector3df;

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
        std::vector<std::pair<std::int32_t, std::vector<float>>> wide;
        for (const auto& key : keys)
            wide.push_back({key.first, {key.second, 0.f, 0.f}});
        return open(36, wide);
    }

    // A curve of the given kind (36: three floats, 77: five) whose keys are
    // (milliseconds, the key's floats); step keys instead of linear ones when
    // stepped.
    res::SRecord open(std::uint32_t kind, const std::vector<std::pair<std::int32_t, std::vector<float>>>& keys,
                      bool stepped = false)
    {
        test::STrackRecords records;
        test::SceneDatabaseBuilder::Record segmentRecord = 0;
        const std::string name = "particles" + std::to_string(databases.size()) + ".bsdb";
        databases.emplace_back(new collada::CColladaDatabase(AnimationStreamingFixture::open(
            name, {streamingtest::segment(0, 100000, 1, 16, true)}, {}, "anim.stream",
            [&](test::SceneDatabaseBuilder& b, test::SceneDatabaseBuilder::Record first) {
                test::STrackSpec spec;
                spec.kind = kind;
                spec.elements = kind == 77 ? 5 : 3;
                spec.interpolation = stepped ? 0 : 1;
                for (const auto& key : keys) {
                    spec.times.push_back(key.first);
                    spec.values.insert(spec.values.end(), key.second.begin(), key.second.end());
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

    // Particles of the given lives (seconds) and normalised ages.
    static std::vector<SParticle> particles(const std::vector<std::pair<float, float>>& lifeAndAge)
    {
        std::vector<SParticle> out(lifeAndAge.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i].lifeTime = lifeAndAge[i].first;
            out[i].age = lifeAndAge[i].second;
        }
        return out;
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

TEST_F(ParticleCurvesTest, ScaleCurvesFollowTheParticleAge)
{
    // Each scale is sampled at the curve's length (2 s here) times the age.
    CParticleSystem* s = make();
    s->m_DeltaTime = 0.5f;
    const float ages[] = {0.f, 0.25f, 0.5f, 1.f};
    std::vector<SParticle> ps = particles({{4.f, 0.f}, {4.f, 0.25f}, {4.f, 0.5f}, {4.f, 1.f}});

    // Size: the three-float curve per axis, times the base size.
    s->m_SizeScale.Track = open(36, {{0, {1.f, 2.f, 3.f}}, {2000, {3.f, 6.f, 11.f}}});
    s->m_AnimationBlock = block;
    for (SParticle& p : ps)
        p.baseSize = vector3df(2.f, 1.f, 0.5f);
    s->CParticleSystemSizeModel::updateParticles(ps.data(), ps.data() + ps.size());
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const float a = ages[i];
        EXPECT_FLOAT_EQ(ps[i].size.X, 2.f * (1.f + 2.f * a)) << a;
        EXPECT_FLOAT_EQ(ps[i].size.Y, 1.f * (2.f + 4.f * a)) << a;
        EXPECT_FLOAT_EQ(ps[i].size.Z, 0.5f * (3.f + 8.f * a)) << a;
    }

    // Speed and spin: the first float of a curve rising from 0 to 4.
    const res::SRecord rising = open({{0, 0.f}, {2000, 4.f}});
    s->m_AnimationBlock = block;
    s->m_SpeedScale.Track = rising;
    s->m_SpeedScale.Value = 7.f;
    s->m_SpinScale.Track = rising;
    s->m_SpinScale.Value = 7.f;
    for (SParticle& p : ps) {
        p.spinBaseSpeed = 90.f;
        p.spinAngle = 1.f;
        p.baseSize = p.size = vector3df(1.f, 1.f, 1.f);
    }
    s->updateSpeedFactors(ps.data(), ps.data() + ps.size());
    s->CParticleSystemSpinModel::updateParticles(ps.data(), ps.data() + ps.size());
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const float a = ages[i];
        EXPECT_FLOAT_EQ(ps[i].speedFactor, 4.f * a) << a;
        EXPECT_FLOAT_EQ(ps[i].spinSpeed, 90.f * 4.f * a) << a;
        // Half a second at 360 a degrees per second.
        EXPECT_NEAR(ps[i].spinAngle, 1.f + 0.5f * 360.f * a * 0.017453292f, 1e-5f) << a;
    }

    // A disabled curve gives way to the constants; a disabled size curve
    // leaves the sizes as they are.
    s->m_SpeedScale.Enabled = 0;
    s->m_SpinScale.Enabled = 0;
    s->m_SizeScale.Enabled = 0;
    for (SParticle& p : ps)
        p.size = vector3df(5.f, 5.f, 5.f);
    s->updateSpeedFactors(ps.data(), ps.data() + ps.size());
    s->CParticleSystemSpinModel::updateParticles(ps.data(), ps.data() + ps.size());
    s->CParticleSystemSizeModel::updateParticles(ps.data(), ps.data() + ps.size());
    for (const SParticle& p : ps) {
        EXPECT_EQ(p.speedFactor, 7.f);
        EXPECT_EQ(p.spinSpeed, 90.f * 7.f);
        EXPECT_EQ(p.size, vector3df(5.f, 5.f, 5.f));
    }
}

TEST_F(ParticleCurvesTest, ColourCurveRepeatsEveryPeriod)
{
    // A stepped curve over 1 s with four values, one a quarter; the colour
    // takes the bytes of the first float.
    const float values[] = {1.f, 2.f, 3.f, 4.f};
    const auto colourOf = [](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    CParticleSystem* s = make();
    s->m_ColorCurve = open(36,
                           {{0, {values[0], 0.f, 0.f}},
                            {250, {values[1], 0.f, 0.f}},
                            {500, {values[2], 0.f, 0.f}},
                            {750, {values[3], 0.f, 0.f}},
                            {1000, {values[3], 0.f, 0.f}}},
                           true);
    s->m_AnimationBlock = block;

    // Period 0.5 s over a 2 s life: four runs through the curve, each
    // particle in the middle of a quarter of one run.
    s->m_ColorPeriod = 0.5f;
    std::vector<std::pair<float, float>> lives;
    for (int run = 0; run < 4; ++run)
        for (int quarter = 0; quarter < 4; ++quarter)
            lives.push_back({2.f, (0.5f * run + 0.125f * (quarter + 0.5f)) / 2.f});
    std::vector<SParticle> ps = particles(lives);
    s->CParticleSystemColorModel::updateParticles(ps.data(), ps.data() + ps.size(), video::SColor(0xFFFFFFFFu));
    for (std::size_t i = 0; i < ps.size(); ++i)
        EXPECT_EQ(ps[i].color.color, colourOf(values[i % 4])) << "run " << i / 4 << " quarter " << i % 4;

    // Without a period the curve runs once over the life, whatever its length.
    s->m_ColorPeriod = 0.f;
    ps = particles({{2.f, 0.125f}, {8.f, 0.375f}, {0.5f, 0.625f}, {2.f, 0.875f}});
    s->CParticleSystemColorModel::updateParticles(ps.data(), ps.data() + ps.size(), video::SColor(0xFFFFFFFFu));
    for (std::size_t i = 0; i < ps.size(); ++i)
        EXPECT_EQ(ps[i].color.color, colourOf(values[i])) << i;

    // Without a block nothing changes.
    s->m_AnimationBlock.reset();
    ps[0].color = video::SColor(0x11223344u);
    s->CParticleSystemColorModel::updateParticles(ps.data(), ps.data() + 1, video::SColor(0xFFFFFFFFu));
    EXPECT_EQ(ps[0].color.color, 0x11223344u);
}

TEST_F(ParticleCurvesTest, TextureTransformCurveRotatesScalesAndOffsets)
{
    // Offset (u, v), angle, scale (u, v), linear over 1 s.
    CParticleSystem* s = make();
    const float quarterTurn = 1.5707964f;
    s->m_TextureTransformCurve =
        open(77, {{0, {0.f, 0.f, 0.f, 1.f, 1.f}}, {1000, {0.5f, 0.25f, quarterTurn, 2.f, 4.f}}});
    s->m_AnimationBlock = block;

    struct
    {
        float period, life, age;
        float offsetU, offsetV, angle, scaleU, scaleV;
    } cases[] = {
        // Once over the life: the curve's end at the end of the life.
        {0.f, 3.f, 1.f, 0.5f, 0.25f, quarterTurn, 2.f, 4.f},
        {0.f, 3.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f},
        // A 1 s period over a 4 s life: 1.5 s in is half way through a run.
        {1.f, 4.f, 0.375f, 0.25f, 0.125f, quarterTurn / 2.f, 1.5f, 2.5f},
        // 2.25 s in: a quarter of the way through the third run.
        {1.f, 4.f, 0.5625f, 0.125f, 0.0625f, quarterTurn / 4.f, 1.25f, 1.75f},
    };
    for (const auto& c : cases) {
        s->m_TextureTransformPeriod = c.period;
        std::vector<SParticle> ps = particles({{c.life, c.age}});
        s->CParticleSystemColorModel::updateParticles(ps.data(), ps.data() + 1, video::SColor(0xFFFFFFFFu));
        const float* m = ps[0].textureMatrix;
        const float cs = std::cos(c.angle), sn = std::sin(c.angle);
        const float expected[6] = {cs * c.scaleU, -sn * c.scaleU, c.offsetU, sn * c.scaleV, cs * c.scaleV, c.offsetV};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(m[i], expected[i], 1e-5f) << "period " << c.period << " age " << c.age << " m" << i;
        // The colour is left alone when only the transform is bound.
        EXPECT_EQ(ps[0].color.color, 0xFFFFFFFFu);
    }
}
