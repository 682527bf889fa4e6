// Float, morph-weight, visibility and texture-transform tracks, over tracks
// written with the scene-database builder.

#include "AnimationTrackBuilders.h"
#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "SceneTestNodes.h"
#include "UlpCompare.h"

#include "zanith/collada/animation/CFloatEx.h"
#include "zanith/collada/animation/CMaterialApplicatorInfo.h"
#include "zanith/collada/animation/CTextureTransformEx.h"
#include "zanith/collada/animation/CVisibilityEx.h"
#include "zanith/collada/animation/CWeightEx.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using animation_track::CFloatEx;
using animation_track::CMaterialApplicatorInfo;
using animation_track::CTextureTransformEx;
using animation_track::CVisibilityEx;
using animation_track::CWeightEx;

namespace {

using F5 = std::array<float, 5>;

// One float per key at 0, 100, 200 … ms.
STrackSpec scalarTrack(std::uint32_t kind, std::vector<float> values)
{
    STrackSpec spec;
    spec.kind = kind;
    spec.elements = 1;
    spec.values = std::move(values);
    for (std::size_t k = 0; k < spec.values.size(); ++k)
        spec.times.push_back(static_cast<std::int32_t>(100 * k));
    return spec;
}

// A texture transform whose channel 0 drives the rotation (0, 90, 180 degrees
// at 0, 100, 200 ms) over the default value (0.25, 0.5, 30, 2, 3), with the
// further channels given.
STrackSpec textureTrack(std::vector<SChannelSpec> more = {})
{
    STrackSpec spec = scalarTrack(112, {0.f, 90.f, 180.f});
    spec.defaults = {0.25f, 0.5f, 30.f, 2.f, 3.f};
    spec.channels = std::move(more);
    return spec;
}

SChannelSpec channel(std::uint32_t kind, std::vector<std::int32_t> times, std::vector<float> values)
{
    SChannelSpec c;
    c.kind = kind;
    c.times = std::move(times);
    c.values = std::move(values);
    return c;
}

void expectValue(const F5& actual, const F5& expected)
{
    for (int j = 0; j < 5; ++j)
        EXPECT_TRUE(nearUlps(actual[j], expected[j])) << "component " << j;
}

// A node that records every setVisible call it is given.
class VisibilityNode : public TestNode
{
public:
    using TestNode::TestNode;
    void setVisible(bool visible) override
    {
        calls.push_back(visible);
        TestNode::setVisible(visible);
    }
    bool visible() const { return (getFlags() & scene::ESNF_VISIBLE) != 0; }

    std::vector<bool> calls;
};

} // namespace

TEST(ChannelTracks, SelectionByChannelType)
{
    RecordingLogger log;
    struct Case
    {
        std::uint32_t kind;
        const IAnimationTrackEx* track;
    };
    const IAnimationTrackEx* const floats = &CFloatEx::s_Instance;
    const Case cases[] = {
        {18, &CWeightEx::s_Instance}, {24, &CVisibilityEx::s_Instance}, {32, floats}, {35, floats},
        {48, floats}, {50, floats}, {59, floats}, {67, floats}, {72, floats}, {76, floats}, {88, floats},
        {93, floats}, {31, nullptr}, {51, nullptr}, {94, nullptr}, {110, &CTextureTransformEx::Instance},
        {114, &CTextureTransformEx::Instance},
    };
    for (const Case& c : cases) {
        STrackSpec spec = c.kind >= 110 ? textureTrack() : scalarTrack(c.kind, {0.f});
        spec.kind = c.kind;
        const SLoadedTrack data(spec);
        if (c.track == nullptr)
            EXPECT_TRUE(data.applier() != floats) << c.kind;  // an emitter kind or no track
        else
            EXPECT_EQ(data.applier(), c.track) << c.kind;
    }
    EXPECT_TRUE(log.lines.empty());

    // Value descriptions of the four tracks.
    const struct
    {
        const CAnimationTrackEx* track;
        std::uint32_t type, components, size;
    } shapes[] = {{&CFloatEx::s_Instance, 6, 1, 4}, {&CWeightEx::s_Instance, 6, 1, 4},
                  {&CVisibilityEx::s_Instance, 4, 1, 4}, {&CTextureTransformEx::Instance, 6, 5, 20}};
    for (const auto& s : shapes) {
        EXPECT_EQ(s.track->getValueType(), s.type);
        EXPECT_EQ(s.track->getComponentCount(), s.components);
        EXPECT_EQ(s.track->getValueSize(), s.size);
        EXPECT_EQ(s.track->getTypeMask(), 57u);
    }

    // A texture transform needs its default value and channel records inside the data.
    STrackSpec noDefault = textureTrack();
    noDefault.defaults.clear();
    EXPECT_EQ(SLoadedTrack(noDefault).applier(), nullptr);
    STrackSpec tooMany = textureTrack();
    tooMany.channelCount = 100000;
    EXPECT_EQ(SLoadedTrack(tooMany).applier(), nullptr);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].second, 2);
    EXPECT_EQ(log.lines[1].second, 2);
}

TEST(ChannelTracks, FloatAndWeightTracksInterpolateSumAndWrite)
{
    for (std::uint32_t kind : {32u, 18u}) {
        SCOPED_TRACE(kind);
        const SLoadedTrack data(scalarTrack(kind, {0.1f, 1.7f, -3.f}));
        const CAnimationTrackEx* track = data.applier();
        ASSERT_NE(track, nullptr);
        float out = 9.f;
        track->getValueAtTime(data.accessor, 100.f, &out, 1);
        EXPECT_EQ(out, 1.7f);
        track->getValueAtTime(data.accessor, 25.f, &out, 1);
        EXPECT_EQ(out, 0.1f + (1.7f - 0.1f) * 0.25f);
        float target = 0.f;
        EXPECT_TRUE(track->applyValueAtTime(data.accessor, 150.f, &target, nullptr, 1));
        EXPECT_EQ(target, 1.7f + (-3.f - 1.7f) * 0.5f);
        EXPECT_TRUE(track->applyKeyValue(data.accessor, 2, &target, nullptr));
        EXPECT_EQ(target, -3.f);

        // Weighted sums from 0.0; plain and additive blends alike, applied or not.
        const float values[] = {2.f, 4.f, 8.f};
        const float weights[] = {0.25f, 0.5f, 0.125f};
        track->getBlendedValue(values, weights, 3, &out);
        EXPECT_EQ(out, 3.5f);
        track->getAddedValue(values, weights, 2, &out);
        EXPECT_EQ(out, 2.5f);
        for (int count : {0, -1}) {
            out = 9.f;
            track->getBlendedValue(values, weights, count, &out);
            EXPECT_EQ(out, 0.f);
        }
        target = 0.f;
        EXPECT_TRUE(track->applyBlendedValue(values, weights, 3, &target, nullptr));
        EXPECT_EQ(target, 3.5f);
        target = 0.f;
        EXPECT_TRUE(track->applyAddedValue(values, weights, 2, &target, nullptr));
        EXPECT_EQ(target, 2.5f);

        track->getDefaultValue(&out);
        EXPECT_EQ(out, 0.f);
        EXPECT_TRUE(track->applyValue(&values[2], &target, nullptr));
        EXPECT_EQ(target, 8.f);
        track->getTargetValue(&target, &out);
        EXPECT_EQ(out, 8.f);
        track->getValueDifference(values, &out);
        EXPECT_EQ(out, 2.f);
    }
}

TEST(ChannelTracks, VisibilityKeysShowFromOne)
{
    // Keys 0.999, 1.0, 2.0 and 0.0; a visibility channel never interpolates.
    const SLoadedTrack data(scalarTrack(24, {0.999f, 1.f, 2.f, 0.f}));
    const CAnimationTrackEx* track = data.applier();
    ASSERT_EQ(track, &CVisibilityEx::s_Instance);
    boost::intrusive_ptr<VisibilityNode> node(new VisibilityNode("n"));
    const struct
    {
        float time;
        bool visible;
    } cases[] = {{0.f, false}, {50.f, false}, {100.f, true}, {150.f, true}, {200.f, true}, {250.f, true},
                 {300.f, false}};
    for (const auto& c : cases) {
        std::int32_t out = -1;
        track->getValueAtTime(data.accessor, c.time, &out, 1);
        EXPECT_EQ(out, c.visible ? 1 : 0) << c.time;
        EXPECT_TRUE(track->applyValueAtTime(data.accessor, c.time, node.get(), nullptr, 1));
        EXPECT_EQ(node->visible(), c.visible) << c.time;
    }
    std::int32_t out = -1;
    track->getKeyBasedValue(data.accessor, 0, 1, 0.99f, &out);
    EXPECT_EQ(out, 0);  // key 0 only

    // The node's state as a whole value: 1 only when it and its parents show.
    node->setVisible(true);
    out = -1;
    track->getTargetValue(node.get(), &out);
    EXPECT_EQ(out, 1);
    node->clearFlagBits(scene::ESNF_PARENT_VISIBLE);
    out = -1;
    track->getTargetValue(node.get(), &out);
    EXPECT_EQ(out, 0);

    // A ready value shows the node by its low byte.
    const std::int32_t one = 1, zero = 0;
    node->calls.clear();
    EXPECT_TRUE(track->applyValue(&zero, node.get(), nullptr));
    EXPECT_TRUE(track->applyValue(&one, node.get(), nullptr));
    EXPECT_EQ(node->calls, (std::vector<bool>{false, true}));
    track->getDefaultValue(&out);
    EXPECT_EQ(out, 1);
}

TEST(ChannelTracks, VisibilityBlendsHideOrShowByWeightedInputs)
{
    const CVisibilityEx& track = CVisibilityEx::s_Instance;
    struct Case
    {
        std::vector<std::int32_t> values;
        std::vector<float> weights;
        std::int32_t all;  // plain blend: shown unless a weighted input hides
        std::int32_t any;  // additive blend: shown when a weighted input shows
    };
    const Case cases[] = {
        {{0, 1}, {0.f, 0.5f}, 1, 1},
        {{0, 1}, {0.2f, 0.8f}, 0, 1},
        {{1, 0}, {0.f, 1.f}, 0, 0},
        {{0, 0}, {0.f, 0.f}, 1, 0},
        {{}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        const int count = static_cast<int>(c.values.size());
        std::int32_t out = -1;
        track.getBlendedValue(c.values.data(), c.weights.data(), count, &out);
        EXPECT_EQ(out, c.all);
        out = -1;
        track.getAddedValue(c.values.data(), c.weights.data(), count, &out);
        EXPECT_EQ(out, c.any);

        // Applied: one call to the neutral state, then at most one to the other.
        boost::intrusive_ptr<VisibilityNode> node(new VisibilityNode("n"));
        EXPECT_TRUE(track.applyBlendedValue(c.values.data(), c.weights.data(), count, node.get(), nullptr));
        EXPECT_EQ(node->calls, (c.all ? std::vector<bool>{true} : std::vector<bool>{true, false}));
        EXPECT_EQ(node->visible(), c.all == 1);
        node->calls.clear();
        EXPECT_TRUE(track.applyAddedValue(c.values.data(), c.weights.data(), count, node.get(), nullptr));
        EXPECT_EQ(node->calls, (c.any ? std::vector<bool>{false, true} : std::vector<bool>{false}));
        EXPECT_EQ(node->visible(), c.any == 1);
    }
}

// A material with a 4×4 matrix parameter and a non-matrix one.
class TextureTransformTrack : public ::testing::Test
{
protected:
    enum
    {
        P_MATRIX,
        P_FLOAT4
    };

    void SetUp() override { ASSERT_TRUE(material); }

    core::CMatrix4 matrix() const
    {
        core::CMatrix4 m(core::CMatrix4::EM4CONST_ZERO);
        EXPECT_TRUE(material->getParameter(P_MATRIX, m));
        return m;
    }

    const CTextureTransformEx& track = CTextureTransformEx::Instance;
    const CMaterialApplicatorInfo matrixInfo{"m", 0xABCD0000u | P_MATRIX};
    materialtest::ParameterMaterial parts{{"m", video::ESPVT_FLOAT4X4}, {"f4", video::ESPVT_FLOAT4}};
    const boost::intrusive_ptr<video::CMaterial>& material = parts.material;
};

TEST_F(TextureTransformTrack, KeysFillTheComponentsTheirChannelsName)
{
    // Channel 1 drives offsetU, channel 2 nothing, channel 3 offsetU again (it
    // wins), channel 4 scaleV over keys of its own at 0 and 50 ms.
    const SLoadedTrack data(textureTrack({channel(110, {0, 100, 200}, {1.f, 2.f, 3.f}),
                                          channel(24, {0, 100, 200}, {9.f, 9.f, 9.f}),
                                          channel(110, {0, 100, 200}, {5.f, 6.f, 7.f}),
                                          channel(114, {0, 50}, {10.f, 20.f})}));
    ASSERT_EQ(data.applier(), &track);
    F5 out{};
    track.getKeyValue(data.accessor, 0, out.data());
    expectValue(out, {5.f, 0.5f, 0.f, 2.f, 10.f});
    track.getKeyBasedValue(data.accessor, 0, 1, 0.25f, out.data());
    expectValue(out, {5.25f, 0.5f, 22.5f, 2.f, 12.5f});

    // By time: every channel read at channel 0's keys.
    track.getValueAtTime(data.accessor, 25.f, out.data(), 1);
    expectValue(out, {5.25f, 0.5f, 22.5f, 2.f, 12.5f});
    track.getValueAtTime(data.accessor, 25.f, out.data(), 0);
    expectValue(out, {5.f, 0.5f, 0.f, 2.f, 10.f});

    // Hinted: every channel over its own keys; the hint stays as it was.
    std::int32_t hint = 77;
    track.getValueAtTimeFromHint(data.accessor, 25.f, out.data(), &hint, 1);
    expectValue(out, {5.25f, 0.5f, 22.5f, 2.f, 15.f});
    track.getValueAtTimeFromHint(data.accessor, 150.f, out.data(), &hint, 1);
    expectValue(out, {6.5f, 0.5f, 135.f, 2.f, 20.f});
    track.getValueAtTimeFromHint(data.accessor, 25.f, out.data(), &hint, 0);
    expectValue(out, {5.f, 0.5f, 0.f, 2.f, 10.f});
    EXPECT_EQ(hint, 77);

    // With the cache on, the channels take channel 0's key and fraction.
    SAnimationAccessor cached = data.accessor;
    SAnimationAccessorCookie cookie;
    cookie.cacheEnabled = 1;
    cached.cookie = &cookie;
    track.getValueAtTimeFromHint(cached, 25.f, out.data(), &hint, 1);
    expectValue(out, {5.25f, 0.5f, 22.5f, 2.f, 12.5f});
    EXPECT_EQ(cookie.lastTime, 25.f);

    // A channel without keys keeps its default component.
    const SLoadedTrack empty(textureTrack({channel(111, {}, {})}));
    track.getValueAtTimeFromHint(empty.accessor, 100.f, out.data(), &hint, 1);
    expectValue(out, {0.25f, 0.5f, 90.f, 2.f, 3.f});
}

TEST_F(TextureTransformTrack, NoChannelsGiveTheDefaultValueAtEveryTime)
{
    STrackSpec spec = textureTrack();
    spec.channelCount = 0;
    const SLoadedTrack data(spec);
    ASSERT_EQ(data.applier(), &track);
    for (float time : {-10.f, 0.f, 150.f, 1e6f}) {
        F5 out{};
        track.getValueAtTime(data.accessor, time, out.data(), 1);
        expectValue(out, {0.25f, 0.5f, 30.f, 2.f, 3.f});
        out = F5{};
        std::int32_t hint = 0;
        track.getValueAtTimeFromHint(data.accessor, time, out.data(), &hint, 1);
        expectValue(out, {0.25f, 0.5f, 30.f, 2.f, 3.f});
    }
    EXPECT_TRUE(track.applyValueAtTime(data.accessor, 150.f, material.get(), &matrixInfo, 1));
    EXPECT_EQ(matrix()[10], 1.f);
}

TEST_F(TextureTransformTrack, ValuesBecomeARotationAboutTheTextureCentre)
{
    // Only a rotation channel of 90 degrees over offsets 0 and scales 1.
    STrackSpec spec = scalarTrack(112, {90.f});
    spec.defaults = {0.f, 0.f, 0.f, 1.f, 1.f};
    const SLoadedTrack data(spec);
    EXPECT_TRUE(track.applyValueAtTime(data.accessor, 0.f, material.get(), &matrixInfo, 1));
    // Up to rounding: the degree is a little more than pi/180, so the cosine of
    // 90 degrees is about -1.8e-6.
    const core::CMatrix4 m = matrix();
    EXPECT_NEAR(m[8], 1.f, 1e-5f);
    EXPECT_NEAR(m[9], 0.f, 1e-5f);
    EXPECT_NEAR(m[0], 0.f, 1e-5f);
    EXPECT_NEAR(m[1], 1.f, 1e-5f);
    EXPECT_NEAR(m[4], -1.f, 1e-5f);
    EXPECT_NEAR(m[5], 0.f, 1e-5f);
    for (unsigned i : {2u, 3u, 6u, 7u, 11u, 12u, 13u, 14u})
        EXPECT_EQ(m[i], 0.f) << i;
    EXPECT_EQ(m[10], 1.f);
    EXPECT_EQ(m[15], 1.f);

    // A general value, in exact single precision: the offset goes before the
    // rotation, the scale after it.
    const F5 value = {0.1f, 0.2f, 30.f, 2.f, 3.f};
    EXPECT_TRUE(track.applyValue(value.data(), material.get(), &matrixInfo));
    const float angle = 30.f * 0.017453313f;
    const float c = std::cos(angle), s = std::sin(angle);
    const core::CMatrix4 g = matrix();
    EXPECT_EQ(g[0], c * 2.f);
    EXPECT_EQ(g[1], s * 3.f);
    EXPECT_EQ(g[4], -s * 2.f);
    EXPECT_EQ(g[5], c * 3.f);
    EXPECT_EQ(g[8], 0.5f + (c * (0.1f - 0.5f) - s * (0.2f - 0.5f)) * 2.f);
    EXPECT_EQ(g[9], 0.5f + (s * (0.1f - 0.5f) + c * (0.2f - 0.5f)) * 3.f);

    // A parameter that is no matrix, or none at all, keeps its value; so does
    // a call without applicator info.
    const core::vector4df before(1, 2, 3, 4);
    ASSERT_TRUE(material->setParameter(P_FLOAT4, 0u, before));
    const CMaterialApplicatorInfo vectorInfo("f4", P_FLOAT4), missing("x", 7);
    EXPECT_FALSE(track.applyValue(value.data(), material.get(), &vectorInfo));
    EXPECT_FALSE(track.applyValue(value.data(), material.get(), &missing));
    EXPECT_FALSE(track.applyValue(value.data(), material.get(), nullptr));
    core::vector4df after;
    ASSERT_TRUE(material->getParameter(P_FLOAT4, 0u, after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(matrix(), g);

    // The material's matrix is not read back.
    F5 out = {7.f, 7.f, 7.f, 7.f, 7.f};
    track.getTargetValue(material.get(), out.data());
    expectValue(out, {7.f, 7.f, 7.f, 7.f, 7.f});
}

TEST_F(TextureTransformTrack, BlendsAreWeightedSumsThatLeaveTheirInputs)
{
    F5 out{};
    track.getDefaultValue(out.data());
    expectValue(out, {0.f, 0.f, 0.f, 1.f, 1.f});

    // Two equal unit-scale transforms half and half keep scale 1.
    const F5 pair[2] = {{0.1f, 0.2f, 30.f, 1.f, 1.f}, {0.1f, 0.2f, 30.f, 1.f, 1.f}};
    const float halves[] = {0.5f, 0.5f};
    track.getBlendedValue(pair, halves, 2, out.data());
    expectValue(out, {0.1f, 0.2f, 30.f, 1.f, 1.f});

    // One input of weight 1 is itself; of weight 0.5 half of itself; the input stays.
    F5 inputs[2] = {{0.4f, -0.2f, 45.f, 2.f, 4.f}, {1.f, 1.f, 90.f, 3.f, 3.f}};
    const F5 copy[2] = {inputs[0], inputs[1]};
    const float one = 1.f, half = 0.5f;
    track.getAddedValue(inputs, &one, 1, out.data());
    expectValue(out, inputs[0]);
    track.getBlendedValue(inputs, &half, 1, out.data());
    expectValue(out, {0.2f, -0.1f, 22.5f, 1.f, 2.f});
    EXPECT_EQ(std::memcmp(inputs, copy, sizeof inputs), 0);

    // The additive difference is b - a in every component, scales included.
    track.getValueDifference(inputs, out.data());
    expectValue(out, {0.6f, 1.2f, 45.f, 1.f, -1.f});
    EXPECT_EQ(std::memcmp(inputs, copy, sizeof inputs), 0);

    // Applied blends set the matrix of the sum.
    EXPECT_TRUE(track.applyBlendedValue(pair, halves, 2, material.get(), &matrixInfo));
    const core::CMatrix4 blended = matrix();
    EXPECT_TRUE(track.applyValue(pair[0].data(), material.get(), &matrixInfo));
    EXPECT_TRUE(blended.equals(matrix(), 1e-6f));
    EXPECT_TRUE(track.applyAddedValue(inputs, &one, 1, material.get(), &matrixInfo));
    const core::CMatrix4 added = matrix();
    EXPECT_TRUE(track.applyValue(inputs[0].data(), material.get(), &matrixInfo));
    EXPECT_EQ(added, matrix());
}
