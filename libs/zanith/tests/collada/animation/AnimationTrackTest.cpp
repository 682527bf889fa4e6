/*
 * Checks how a track turns a time into a value: the time selects one key, or two keys with a
 * fraction, the keys are decoded and interpolated, and the result is written to a scene node.
 * RecordingTrack replaces decoding with a note of the operation chosen, so key search, hints and
 * the cookie's cache are tested without arithmetic. The other tests mostly load channels from an
 * STrackSpec, let the applier be picked by kind and key type, and compare vectors, quaternions and
 * setter calls. Selection reads a table that outlives a single test, so a row registered in one is
 * cleared there.
 */
#include "AnimationTrackBuilders.h"
#include "RecordingLogger.h"
#include "SceneTestNodes.h"
#include "UlpCompare.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CSceneNodeQuaternionEx.h"
#include "zanith/collada/animation/CSceneNodeVectorEx.h"
#include "zanith/collada/animation/to8.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/res/File.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// A node that counts the transform setters it is given.
class CountingNode : public TestNode
{
public:
    using TestNode::TestNode;
    // Counts and then forwards, so that a test can check both that the right setter ran once and
    // what the node now holds.
    void setPosition(const core::vector3df& v) override { ++positions; TestNode::setPosition(v); }
    void setScale(const core::vector3df& v) override { ++scales; TestNode::setScale(v); }
    void setRotation(const core::quaternion& q) override { ++rotations; TestNode::setRotation(q); }
    int positions = 0, scales = 0, rotations = 0;
};

struct V3
{
    float v[3];
};
struct Q4
{
    float v[4];
};

// Signs count: q and -q are the same rotation but fail here, which the tests on negated keys rely
// on. A tolerance of 0 asks for equal values.
void expectQuat(const Q4& q, float x, float y, float z, float w, float tolerance = 1e-6f)
{
    EXPECT_NEAR(q.v[0], x, tolerance);
    EXPECT_NEAR(q.v[1], y, tolerance);
    EXPECT_NEAR(q.v[2], z, tolerance);
    EXPECT_NEAR(q.v[3], w, tolerance);
}

// One float per key; records which key operation the time-based operations chose.
class RecordingTrack : public CAnimationTrackEx
{
public:
    RecordingTrack() : CAnimationTrackEx(6, 1) {}
    std::uint32_t getValueSize() const override { return m_valueSize; }
    void getDefaultValue(void* out) const override { std::memset(out, 0, 4); }
    void getBlendedValue(const void*, const float*, int, void*) const override {}
    // A real weighted sum, which a difference can be made from: weights -1 and 1 over 3 and 10
    // give 7. The bytes are copied with memcpy because values has no type or promised alignment.
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override
    {
        float sum = 0.f;
        for (int i = 0; i < count; ++i) {
            float v;
            std::memcpy(&v, static_cast<const char*>(values) + 4 * i, 4);
            sum += weights[i] * v;
        }
        std::memcpy(out, &sum, 4);
    }
    // Leaves the output unwritten. std::to_string prints six decimals, hence expected texts such
    // as 0.500000.
    void getKeyBasedValue(const SAnimationAccessor&, int key, int nextKey, float t, void*) const override
    {
        last = "between " + std::to_string(key) + " " + std::to_string(nextKey) + " " + std::to_string(t);
    }
    void getKeyValue(const SAnimationAccessor&, int key, void*) const override { last = "key " + std::to_string(key); }
    // Succeeds without writing, so a false from applyValueAtTime can only mean that no key was
    // evaluated.
    bool applyValue(const void*, void*, const animation_track::CApplicatorInfo*) const override { return true; }

    mutable std::string last;
};

} // namespace

TEST(AnimationTrack, ValueDescriptionAndBaseDefaults)
{
    const std::uint32_t sizes[] = {1, 1, 2, 2, 4, 4, 4, 8, 8, 8, 0, 0};
    for (std::uint32_t code = 0; code < 12; ++code)
        EXPECT_EQ(CAnimationTrackEx::getElementSize(code), sizes[code]) << code;

    RecordingTrack track;
    EXPECT_EQ(track.getValueSize(), 4u);
    EXPECT_EQ(track.getTypeMask(), 0x39u);
    float target = 2.5f, out = 0.f;
    track.getTargetValue(&target, &out);
    EXPECT_EQ(out, 2.5f);
    const float pair[2] = {3.f, 10.f};
    track.getValueDifference(pair, &out);
    EXPECT_EQ(out, 7.f);
    EXPECT_EQ(pair[0], 3.f);
}

TEST(AnimationTrack, TimeSearchChoosesKeysAndFractions)
{
    struct Case
    {
        std::uint32_t timeType;
        std::vector<std::int32_t> times;
        std::uint32_t interpolation;
        float time;
        std::uint8_t interpolate;
        const char* expected;
    };
    const std::vector<std::int32_t> ms = {0, 100, 200, 300};
    // Type 4 holds milliseconds; types 1 and 3 hold frames at 30 per second, cut to whole
    // milliseconds. Frames 1 and 2 start at 33 and 66 ms, so 50 ms gives 17 / 33 = 0.515152. Frame
    // 300 is at 10000 ms, which puts 5000 ms halfway. Times outside the keys give the first or
    // last key, and of two keys at the same time the later one wins.
    const Case cases[] = {
        {4, ms, 1, -50.f, 1, "key 0"},
        {4, ms, 1, 0.f, 1, "key 0"},
        {4, ms, 1, 50.f, 1, "between 0 1 0.500000"},
        {4, ms, 1, 100.f, 1, "key 1"},
        {4, ms, 1, 100.5f, 1, "key 1"},  // the same whole millisecond as the key
        {4, ms, 1, 250.f, 1, "between 2 3 0.500000"},
        {4, ms, 1, 350.f, 1, "key 3"},
        {4, ms, 0, 150.f, 1, "key 1"},   // step channel
        {4, ms, 1, 150.f, 0, "key 1"},   // interpolation not allowed by the caller
        {4, ms, 1, 150.f, 2, "key 1"},   // only the lowest bit counts
        {4, {0, 100, 100, 300}, 1, 100.f, 1, "key 2"},
        {4, {0, 10}, 1, 1e30f, 1, "key 1"},
        {4, {40}, 1, 5.f, 1, "key 0"},
        {4, {40, 100}, 1, 5.f, 1, "key 0"},  // the fraction clamps to 0: no interpolation
        {1, {0, 1, 2, 3}, 1, 33.f, 1, "key 1"},  // frame 1 is 33 ms: the fraction reaches 1
        {1, {0, 1, 2, 3}, 1, 50.f, 1, "between 1 2 0.515152"},
        {1, {0, 1, 2, 3}, 1, 100.f, 1, "key 3"},
        {1, {0, 1, 2, 3}, 1, 66.f, 1, "key 2"},  // frame 2 is 66 ms
        {1, {0, 1, 2, 3, 4}, 1, 99.5f, 1, "between 2 3 0.985294"},  // frame 3 is 100 ms, not 99
        {1, {0, 15, 30}, 1, 500.f, 1, "between 1 2 0.002000"},  // keys at 499 and 999 ms
        {1, {0, 1, 2, 3}, 1, 33.f, 0, "key 1"},  // not interpolated: the key the fraction reached
        {4, {40}, 1, 1000.f, 1, "key 0"},
        {3, {0, 300}, 1, 5000.f, 1, "between 0 1 0.500000"},
        {2, ms, 1, 150.f, 1, "key 0"},  // unknown key-time type
    };
    RecordingTrack track;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeType) + " at " + std::to_string(c.time));
        STrackSpec spec;
        spec.timeType = c.timeType;
        spec.times = c.times;
        spec.interpolation = c.interpolation;
        spec.elements = 1;
        spec.values.assign(c.times.size(), 0.f);
        const SLoadedTrack data(spec);
        float out;
        track.last.clear();
        track.getValueAtTime(data.accessor, c.time, &out, c.interpolate);
        EXPECT_EQ(track.last, c.expected);
        // Cleared again, or the text left by getValueAtTime would pass for the choice made by
        // applyValueAtTime.
        track.last.clear();
        EXPECT_TRUE(track.applyValueAtTime(data.accessor, c.time, &out, nullptr, c.interpolate));
        EXPECT_EQ(track.last, c.expected);
    }
}

TEST(AnimationTrack, HintsAndCacheSkipTheSearch)
{
    STrackSpec spec;
    spec.times = {0, 100, 200, 300, 400, 500};
    spec.elements = 1;
    spec.values.assign(6, 0.f);
    SLoadedTrack data(spec);
    RecordingTrack track;
    float out;

    struct Case
    {
        std::int32_t hint;
        float time;
        const char* expected;
        std::int32_t after;
    };
    // A hint is only a starting point: a wrong one still ends at the right key, which is then
    // written back. At 250 ms hint 1 moves on to 2, and at 50 ms hint 3 goes back to 0.
    const Case cases[] = {
        {99, 150.f, "between 1 2 0.500000", 1},  // clamped to the last key, then searched
        {-4, 450.f, "between 4 5 0.500000", 4},
        {1, 250.f, "between 2 3 0.500000", 2},
        {3, 50.f, "between 0 1 0.500000", 0},
        {2, 600.f, "key 5", 5},
        {5, 0.f, "key 0", 0},
    };
    for (const Case& c : cases) {
        std::int32_t hint = c.hint;
        track.getValueAtTimeFromHint(data.accessor, c.time, &out, &hint, 1);
        EXPECT_EQ(track.last, c.expected) << c.time;
        EXPECT_EQ(hint, c.after) << c.time;
    }

    // The hint is written after the decision: a fraction of 1 moves it to the next key.
    STrackSpec frames = spec;
    frames.timeType = 1;
    frames.times = {0, 1, 2, 3};
    frames.values.assign(4, 0.f);
    const SLoadedTrack frameData(frames);
    std::int32_t hint = 0;
    track.getValueAtTimeFromHint(frameData.accessor, 33.f, &out, &hint, 1);
    EXPECT_EQ(track.last, "key 1");
    EXPECT_EQ(hint, 1);

    // With the cache on, a second evaluation at the same time takes the cookie's result.
    SAnimationAccessorCookie cookie;
    cookie.cacheEnabled = 1;
    data.accessor.cookie = &cookie;
    track.getValueAtTime(data.accessor, 150.f, &out, 1);
    EXPECT_EQ(track.last, "between 1 2 0.500000");
    EXPECT_EQ(cookie.keyIndex, 1u);
    EXPECT_EQ(cookie.lastTime, 150.f);
    // Planting key 4 by hand makes the cache visible: a search at 150 ms would give keys 1 and 2
    // again. The fraction 0.5 also comes from the cookie.
    cookie.keyIndex = 4;
    track.getValueAtTime(data.accessor, 150.f, &out, 1);
    EXPECT_EQ(track.last, "between 4 5 0.500000");
    // A new time misses the cache, is searched and overwrites the cookie; landing on a key clears
    // interpolate.
    track.getValueAtTime(data.accessor, 300.f, &out, 1);
    EXPECT_EQ(track.last, "key 3");
    EXPECT_EQ(cookie.interpolate, 0);

    // The cache is keyed by the time alone: another channel evaluated at 300 ms
    // through the same cookie takes the first one's key without searching its own.
    STrackSpec other = spec;
    // With these two keys 300 ms would be 0.3 of the way from key 0 to key 1, so a result of key 3
    // can only come from the cookie.
    other.times = {0, 1000};
    other.values.assign(2, 0.f);
    SLoadedTrack otherData(other);
    otherData.accessor.cookie = &cookie;
    track.getValueAtTime(otherData.accessor, 300.f, &out, 1);
    EXPECT_EQ(track.last, "key 3");
    hint = 0;
    track.getValueAtTimeFromHint(otherData.accessor, 300.f, &out, &hint, 1);
    EXPECT_EQ(track.last, "key 3");
    EXPECT_EQ(hint, 3);
    track.getValueAtTime(otherData.accessor, 250.f, &out, 1);
    EXPECT_EQ(track.last, "between 0 1 0.250000");

    // An unknown key-time type finds nothing: the cookie's previous result is taken.
    STrackSpec unknown = spec;
    unknown.timeType = 2;
    SLoadedTrack unknownData(unknown);
    unknownData.accessor.cookie = &cookie;
    // The time is recorded although no key was found, so lastTime is 700 while key and fraction
    // still belong to 250 ms.
    track.getValueAtTime(unknownData.accessor, 700.f, &out, 1);
    EXPECT_EQ(track.last, "between 0 1 0.250000");
    EXPECT_EQ(cookie.lastTime, 700.f);

    // A channel without keys is not evaluated at all.
    STrackSpec empty;
    empty.times = {};
    const SLoadedTrack none(empty);
    track.last.clear();
    track.getValueAtTime(none.accessor, 10.f, &out, 1);
    EXPECT_FALSE(track.applyValueAtTime(none.accessor, 10.f, &out, nullptr, 1));
    EXPECT_EQ(track.last, "");
}

TEST(AnimationTrack, QuantisedKeysDecodeWithTheirComponentsScaleAndBias)
{
    struct Case
    {
        std::uint32_t kind;
        std::int32_t code;
        std::vector<float> stored, scale, bias;
        V3 expected;
    };
    const std::vector<float> defaults = {7.f, 8.f, 9.f};
    // Each component is stored * scale + bias: -32768 * 0.5 + 1 = -16383, and in 8 bits 127 * 0.5
    // + 10 = 73.5. The lowest values, -32768 and -128, show that keys are read as signed. Codes 2
    // and -1 are floats and need neither array.
    const Case cases[] = {
        {1, 1, {-32768, 2, 3}, {0.5f, 2, 3}, {1, 10, 100}, {{-16383.f, 14.f, 109.f}}},
        {1, 0, {-1, -128, 127}, {2, 1, 0.5f}, {0, 0, 10}, {{-2.f, -128.f, 73.5f}}},
        {1, 2, {1.25f, -2.5f, 3.f}, {}, {}, {{1.25f, -2.5f, 3.f}}},
        {1, -1, {1.25f, -2.5f, 3.f}, {}, {}, {{1.25f, -2.5f, 3.f}}},
        {2, 1, {-32768}, {0.5f, 9, 9}, {10, 9, 9}, {{-16374.f, 8.f, 9.f}}},
        // A z member decodes its one value with element 0 of the arrays.
        {13, 0, {-128}, {1, 5, 5}, {0, 5, 5}, {{7.f, 8.f, -128.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " code " + std::to_string(c.code));
        STrackSpec spec;
        spec.kind = c.kind;
        spec.keyCode = c.code;
        spec.times = {0};
        // One stored number per key for a single-component kind, three for a whole vector; the
        // components not stored come from the defaults.
        spec.elements = static_cast<std::uint32_t>(c.stored.size());
        spec.values = c.stored;
        spec.scale = c.scale;
        spec.bias = c.bias;
        if (c.kind != 1)
            spec.defaults = defaults;
        const SLoadedTrack data(spec);
        const IAnimationTrackEx* applier = data.applier();
        ASSERT_NE(applier, nullptr);
        V3 out{};
        applier->getKeyValue(data.accessor, 0, &out);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out.v[i], c.expected.v[i]) << i;
    }
}

TEST(AnimationTrack, PositionAndScaleTracksWriteTheWholeVector)
{
    // A whole track gives its keys exactly at factors 0 and 1.
    STrackSpec whole;
    whole.times = {0, 100};
    whole.values = {0.1f, 0.2f, 0.3f, 1.7f, -2.9f, 3.3f};
    const SLoadedTrack w(whole);
    V3 out{};
    w.applier()->getKeyBasedValue(w.accessor, 0, 1, 0.f, &out);
    EXPECT_EQ(out.v[1], 0.2f);
    // Exact equality at factor 1 is a requirement on the formula: a + (b - a) * t can miss the
    // second key by a rounding error.
    w.applier()->getKeyBasedValue(w.accessor, 0, 1, 1.f, &out);
    EXPECT_EQ(out.v[1], -2.9f);
    w.applier()->getValueAtTime(w.accessor, 25.f, &out, 1);
    EXPECT_TRUE(nearUlps(out.v[0], 0.75f * 0.1f + 0.25f * 1.7f));

    // A y track between keys 2 and 4 takes its other components from the defaults.
    STrackSpec y;
    y.kind = 3;
    y.times = {0, 100};
    y.elements = 1;
    y.values = {2.f, 4.f};
    y.defaults = {7.f, 8.f, 9.f};
    const SLoadedTrack yt(y);
    yt.applier()->getKeyBasedValue(yt.accessor, 0, 1, 0.5f, &out);
    EXPECT_EQ(out.v[0], 7.f);
    EXPECT_EQ(out.v[1], 3.f);
    EXPECT_EQ(out.v[2], 9.f);

    // An x track on a node at (5, 6, 7) with defaults (0, 2, 0) replaces y and z.
    STrackSpec x;
    x.kind = 2;
    x.times = {0};
    x.elements = 1;
    x.values = {4.f};
    x.defaults = {0.f, 2.f, 0.f};
    const SLoadedTrack xt(x);
    boost::intrusive_ptr<CountingNode> node(new CountingNode("n", -1, core::vector3df(5, 6, 7)));
    // 10 ms lies past the only key, so key 0 is applied. One setter call carries the whole vector,
    // which is why the node's own y and z are lost.
    EXPECT_TRUE(xt.applier()->applyValueAtTime(xt.accessor, 10.f, node.get(), nullptr, 1));
    EXPECT_EQ(node->getPosition(), core::vector3df(4, 2, 0));
    EXPECT_EQ(node->positions, 1);
    EXPECT_EQ(node->scales, 0);

    // A scale track writes the scale only; reading back gives what was written.
    STrackSpec scale = x;
    scale.kind = 11;
    const SLoadedTrack st(scale);
    const auto* scaleApplier = static_cast<const CAnimationTrackEx*>(st.applier());
    EXPECT_TRUE(scaleApplier->applyKeyValue(st.accessor, 0, node.get(), nullptr));
    EXPECT_EQ(node->getScale(), core::vector3df(4, 2, 0));
    EXPECT_EQ(node->positions, 1);
    scaleApplier->getTargetValue(node.get(), &out);
    EXPECT_EQ(out.v[0], 4.f);

    // Blending over zero values writes (0, 0, 0).
    EXPECT_TRUE(scaleApplier->applyBlendedValue(nullptr, nullptr, 0, node.get(), nullptr));
    EXPECT_EQ(node->getScale(), core::vector3df(0, 0, 0));
}

TEST(AnimationTrack, VectorBlendsDeltasAndDifferences)
{
    const IAnimationTrackEx& t = animation_track::CSceneNodePositionEx<animation_track::EKeyType::Float>::getInstance();
    const float values[] = {1, 2, 3, 3, 6, 9};
    V3 out{};

    const float quarter[] = {0.25f, 0.25f};
    t.getBlendedValue(values, quarter, 1, &out);
    EXPECT_EQ(out.v[2], 3.f);  // one value: its weight is not applied
    // Vector weights are not normalised: 0.25 * 1 + 0.25 * 3 = 1, while dividing by their sum
    // would give 2.
    t.getBlendedValue(values, quarter, 2, &out);
    EXPECT_EQ(out.v[0], 1.f);
    EXPECT_EQ(out.v[2], 3.f);
    t.getAddedValue(values, quarter, 2, &out);
    EXPECT_EQ(out.v[1], 2.f);

    t.getDeltaValue(values, 2, &out);
    EXPECT_EQ(out.v[0], -2.f);
    // Four vectors combine as V0 - V1 + V2 - V3, for y 1 - 0.5 + 20 - 4 = 16.5.
    const float four[] = {1, 1, 1, 0.5f, 0.5f, 0.5f, 10, 20, 30, 4, 4, 4};
    t.getDeltaValue(four, 4, &out);
    EXPECT_EQ(out.v[1], 16.5f);

    // Handling 0x24: x takes V0, y the difference, z stays.
    const float samples[] = {1, 2, 3, 0.5f, 0.5f, 0.5f};
    out = V3{{-1.f, -1.f, -1.f}};
    t.getHandledDeltaValue(samples, 2, 0x24, &out);
    EXPECT_EQ(out.v[0], 1.f);
    EXPECT_EQ(out.v[1], 1.5f);
    EXPECT_EQ(out.v[2], -1.f);
    out = V3{{-1.f, -1.f, -1.f}};
    // With four samples x comes from V2, 10, and no longer from V0. The -1 put in beforehand shows
    // that z is not written.
    t.getHandledDeltaValue(four, 4, 0x24, &out);
    EXPECT_EQ(out.v[0], 10.f);
    EXPECT_EQ(out.v[1], 16.5f);
    EXPECT_EQ(out.v[2], -1.f);

    const float pair[] = {1, 2, 3, 4, 4, 4};
    // Second minus first, 4 - 1 = 3, the reverse of getDeltaValue with two vectors.
    static_cast<const CAnimationTrackEx&>(t).getValueDifference(pair, &out);
    EXPECT_EQ(out.v[0], 3.f);
    EXPECT_EQ(out.v[2], 1.f);
    EXPECT_EQ(pair[0], 1.f);
}

TEST(AnimationTrack, RotationKeysDecodeAndInterpolate)
{
    const float pi = 3.14159265f;
    STrackSpec angle;
    angle.kind = 8;
    angle.times = {0, 100};
    angle.elements = 1;
    // Each key is one angle in radians and the defaults hold the axis. Half the angle goes into
    // the quaternion: pi about z gives (0, 0, 1, 0), and halfway to 0 the angle is pi / 2, so the
    // result has the sine and cosine of pi / 4.
    angle.values = {pi, 0.f};
    angle.defaults = {0.f, 0.f, 1.f};
    const SLoadedTrack a(angle);
    Q4 q{};
    a.applier()->getKeyValue(a.accessor, 0, &q);
    expectQuat(q, 0, 0, 1, 0);
    a.applier()->getKeyBasedValue(a.accessor, 0, 1, 0.5f, &q);
    expectQuat(q, 0, 0, std::sin(pi / 4), std::cos(pi / 4));

    // The axis is used as stored, and the node gets the quaternion unnormalised.
    angle.defaults = {0.f, 0.f, 2.f};
    const SLoadedTrack a2(angle);
    boost::intrusive_ptr<CountingNode> node(new CountingNode("n"));
    // sin(pi / 2) times the axis length 2 gives z = 2, so a unit rotation needs a unit axis in the
    // channel.
    EXPECT_TRUE(a2.applier()->applyKeyValue(a2.accessor, 0, node.get(), nullptr));
    EXPECT_NEAR(node->getRotation().Z, 2.f, 1e-6f);
    EXPECT_EQ(node->rotations, 1);

    // Quaternion keys between the identity and its negation: the first is negated.
    STrackSpec quat;
    quat.kind = 5;
    quat.times = {0, 100};
    quat.elements = 4;
    // Both keys are the same rotation with opposite signs. Without flipping one of them, a plain
    // halfway blend would cancel to zero.
    quat.values = {0, 0, 0, 1, 0, 0, 0, -1};
    const SLoadedTrack qt(quat);
    qt.applier()->getKeyBasedValue(qt.accessor, 0, 1, 0.5f, &q);
    expectQuat(q, 0, 0, 0, -1);

    // 16-bit quaternion keys decode per component.
    quat.keyCode = 1;
    quat.values = {100, 0, 0, 0, 0, 0, 0, 0};
    quat.scale = {0.01f, 1, 1, 1};
    quat.bias = {0, 0, 0, 1};
    const SLoadedTrack q16(quat);
    q16.applier()->getKeyValue(q16.accessor, 0, &q);
    expectQuat(q, 1, 0, 0, 1);
    EXPECT_EQ(q16.applier()->getTypeMask(), 0x40u);
    EXPECT_EQ(q16.applier()->getValueSize(), 16u);
}

TEST(AnimationTrack, RotationBlendsAddsDeltasAndDifferences)
{
    const auto& t = animation_track::CSceneNodeQuaternionMixinEx<animation_track::EKeyType::Float>::getInstance();
    // A quaternion holds half the angle, so 0.5 here stands for 1 radian. Below, values + 4 skips
    // the identity and starts at this rotation.
    const float s = std::sin(0.5f), c = std::cos(0.5f);  // 1 radian about z
    const float values[] = {0, 0, 0, 1, 0, 0, s, c};
    Q4 q{};

    t.getDefaultValue(&q);
    expectQuat(q, 0, 0, 0, 1);
    // Unlike the vector blend, this one divides by the sum of the weights: 2 / 4 of 1 radian is
    // 0.5 radian, with half angle 0.25.
    const float two[] = {2.f, 2.f};
    t.getBlendedValue(values, two, 2, &q);
    expectQuat(q, 0, 0, std::sin(0.25f), std::cos(0.25f));
    t.getBlendedValue(values, nullptr, 0, &q);
    expectQuat(q, 0, 0, 0, 1);

    struct Case
    {
        float weight;
        float halfAngle;
    };
    // The weight scales the angle, not the components: 0.5 halves the turn, 0 gives the identity
    // and -1 turns backwards.
    for (const Case& k : {Case{1.f, 0.5f}, Case{0.5f, 0.25f}, Case{0.f, 0.f}, Case{-1.f, -0.5f}}) {
        t.getAddedValue(values + 4, &k.weight, 1, &q);
        expectQuat(q, 0, 0, std::sin(k.halfAngle), std::cos(k.halfAngle), 1e-6f);
    }
    const float one = 1.f;
    t.getAddedValue(values + 4, &one, 1, &q);
    EXPECT_EQ(q.v[2], s);  // weight 1 multiplies directly
    // A vector part this small counts as no rotation: the zero tolerance rejects even the 5e-8
    // that halving it would leave in x.
    const float tiny[] = {1e-7f, 0, 0, 1};
    const float half = 0.5f;
    t.getAddedValue(tiny, &half, 1, &q);
    expectQuat(q, 0, 0, 0, 1, 0.f);
    const float both[] = {0.5f, 0.5f};
    t.getAddedValue(values + 4, both, 1, &q);
    // Added rotations are multiplied together, so two rotations of 1 radian at weight 0.5 make one
    // of 1 radian.
    const float sum[] = {0, 0, s, c, 0, 0, s, c};
    t.getAddedValue(sum, both, 2, &q);
    expectQuat(q, 0, 0, s, c);

    // Deltas: V0 conj(V1), and V0 conj(V1) V2 conj(V3).
    const float same[] = {0, 0, s, c, 0, 0, s, c};
    // A rotation and its conjugate cancel. The handling types 0xFF here and 0 below both give the
    // whole delta: the rotation is not split by component.
    t.getHandledDeltaValue(same, 2, 0xFF, &q);
    expectQuat(q, 0, 0, 0, 1);
    const float wrap[] = {0, 0, s, c, 0, 0, 0, 1, 0, 0, s, c, 0, 0, 0, 1};
    t.getHandledDeltaValue(wrap, 4, 0, &q);
    expectQuat(q, 0, 0, std::sin(1.f), std::cos(1.f));
    // Seeded with 9 to show that getDeltaValue leaves the output untouched for rotations.
    q = Q4{{9, 9, 9, 9}};
    t.getDeltaValue(wrap, 4, &q);
    expectQuat(q, 9, 9, 9, 9, 0.f);

    // Differences: the identity for (1, -1), -d for another negative w; the pair stays.
    float pair[] = {0, 0, 0, 1, 0, 0, 0, -1};
    t.getValueDifference(pair, &q);
    expectQuat(q, 0, 0, 0, 1, 0.f);
    EXPECT_EQ(pair[3], 1.f);
    const float big = std::sin(1.5f), bigC = std::cos(1.5f);  // 3 radians about x
    // w is about -0.07, so the difference from the identity is negated as a whole: x turns from
    // 0.997 into -0.997 and w becomes positive. The rotation stays the same.
    float pair2[] = {0, 0, 0, 1, big, 0, 0, -std::fabs(bigC)};
    t.getValueDifference(pair2, &q);
    expectQuat(q, -big, 0, 0, std::fabs(bigC), 1e-5f);
    EXPECT_EQ(pair2[0], 0.f);
}

TEST(AnimationTrack, SelectionByKindAndKeyType)
{
    RecordingLogger log;
    struct Case
    {
        std::uint32_t kind;
        std::int32_t code;
        bool scaleArray, biasArray, defaults;
        std::uint32_t mask;  // 0: no applier
        std::size_t logs;
    };
    // There are two ways to get no applier: an unknown kind, an empty row or an unknown key type
    // fails silently, while a known kind that lacks an array it needs also logs one line. Codes 0
    // and 1 need scale and bias; component kinds such as 2 and 7 need defaults even with float
    // keys.
    const Case cases[] = {
        {0, -1, false, false, false, 0, 0},
        {115, -1, false, false, false, 0, 0},
        {21, -1, false, false, false, 0, 0},    // nothing registered
        {5, 3, true, true, false, 0, 0},        // unknown key type
        {1, 1, true, false, false, 0, 1},       // 16-bit without bias
        {10, 0, false, true, false, 0, 1},      // 8-bit without scale
        {2, -1, false, false, false, 0, 1},     // component track without defaults
        {7, 2, false, false, false, 0, 1},
        {1, 2, false, false, false, 0x07, 0},   // float keys need no arrays
        {6, 0, true, true, true, 0x40, 0},
        {12, 1, true, true, true, 0x38, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " code " + std::to_string(c.code));
        STrackSpec spec;
        spec.kind = c.kind;
        spec.keyCode = c.code;
        spec.times = {0};
        spec.values = {1, 1, 1};
        if (c.scaleArray)
            spec.scale = {1, 1, 1, 1};
        if (c.biasArray)
            spec.bias = {0, 0, 0, 0};
        if (c.defaults)
            spec.defaults = {0, 0, 1};
        const SLoadedTrack data(spec);
        log.lines.clear();
        const IAnimationTrackEx* applier = data.applier();
        EXPECT_EQ(applier ? applier->getTypeMask() : 0u, c.mask);
        EXPECT_EQ(log.lines.size(), c.logs);
        if (!log.lines.empty()) {
            EXPECT_EQ(log.lines[0].second, 2);
        }
    }

    // Every transform kind and key type has its own instance, of the right size and mask.
    std::set<const IAnimationTrackEx*> instances;
    for (std::uint32_t kind = 1; kind <= 13; ++kind)
        for (std::int32_t code : {2, 1, 0}) {
            STrackSpec spec;
            spec.kind = kind;
            spec.keyCode = code;
            spec.times = {0};
            spec.scale = spec.bias = {1, 1, 1, 1};
            spec.defaults = {0, 0, 1};
            const SLoadedTrack data(spec);
            const IAnimationTrackEx* applier = data.applier();
            ASSERT_NE(applier, nullptr) << kind;
            EXPECT_EQ(applier->getValueSize(), kind >= 5 && kind <= 9 ? 16u : 12u);
            EXPECT_EQ(applier->getTypeMask(), kind <= 4 ? 0x07u : kind <= 9 ? 0x40u : 0x38u);
            EXPECT_EQ(applier, data.applier());
            instances.insert(applier);
        }
    // The eight vector kinds, 1 to 4 and 10 to 13, give 8 * 3 = 24. That leaves 6 for the five
    // rotation kinds, so some of these share an instance.
    EXPECT_EQ(instances.size(), 24u + 6u);
}

namespace {

// Ignores the record and returns one fixed instance, which the test can then recognise by its
// address.
const IAnimationTrackEx* selectRotation(const res::SRecord&)
{
    return &animation_track::CSceneNodeQuaternionMixinEx<animation_track::EKeyType::Float>::getInstance();
}

} // namespace

TEST(AnimationTrack, OtherKindsRegisterTheirRow)
{
    // A row that is already taken is refused, whether it belongs to a transform kind or to another
    // built-in one.
    EXPECT_FALSE(registerAnimationTrackEx(5, selectRotation));
    for (std::uint32_t builtIn : {14u, 18u, 19u, 24u, 32u, 38u, 77u, 83u, 93u, 109u, 110u, 114u})
        EXPECT_FALSE(registerAnimationTrackEx(builtIn, selectRotation)) << builtIn;
    EXPECT_FALSE(registerAnimationTrackEx(115, selectRotation));
    ASSERT_TRUE(registerAnimationTrackEx(100, selectRotation));
    STrackSpec spec;
    spec.kind = 100;
    spec.times = {0};
    const SLoadedTrack data(spec);
    EXPECT_EQ(data.applier(), selectRotation(res::SRecord()));
    // A null function empties the row, which later tests would otherwise still see. The loaded
    // track looks its applier up on each call, so it loses it at once.
    registerAnimationTrackEx(100, nullptr);
    EXPECT_EQ(data.applier(), nullptr);
}

TEST(AnimationTrack, FloatsBecomeSaturatedChannels)
{
    // Values are cut towards zero and limited to 0 to 255. The limit has to come before the
    // conversion, since converting a float that is out of range to an integer is undefined in C++;
    // NaN, which fails every ordered comparison, must end at 0 as well.
    const struct
    {
        float value;
        std::uint8_t channel;
    } cases[] = {{255.9f, 255}, {256.f, 255}, {1e9f, 255}, {17.5f, 17}, {0.99f, 0}, {-3.f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}, {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(animation_track::to8(c.value), c.channel) << c.value;
}
