// Camera, light, emitter and material-parameter track appliers, over tracks
// written with the scene-database builder.

#include "AnimationTrackBuilders.h"
#include "MaterialBuilders.h"
#include "RecordingLogger.h"

#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/CCameraLightTracks.h"
#include "zanith/collada/animation/CEmitterParameterInfo.h"
#include "zanith/collada/animation/CEmitterTracks.h"
#include "zanith/collada/animation/CMaterialApplicatorInfo.h"
#include "zanith/collada/animation/CMaterialParameterTracks.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector4d.h"
#include "zanith/res/File.h"
#include "zanith/scene/CCameraSceneNode.h"
#include "zanith/video/material/CMaterial.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using animation_track::CMaterialApplicatorInfo;

namespace {

// Builds a track from a flat list of values, with keys 100 apart from time 0: six values at 3
// elements per key make two keys, at 0 and 100. elements must not be 0, as the key count is found
// by dividing by it.
STrackSpec floatTrack(std::uint32_t kind, std::vector<float> values, std::uint32_t elements = 1)
{
    STrackSpec spec;
    spec.kind = kind;
    spec.elements = elements;
    spec.values = std::move(values);
    // Counts spec.values, because values has just been moved from.
    for (std::size_t k = 0; k < spec.values.size() / elements; ++k)
        spec.times.push_back(static_cast<std::int32_t>(100 * k));
    return spec;
}

// Channel keys are stored as bytes (they are never quantised).
STrackSpec channelTrack(std::uint32_t kind, std::vector<float> values, std::uint32_t elements)
{
    STrackSpec spec = floatTrack(kind, std::move(values), elements);
    spec.keyCode = 0;
    return spec;
}

template <class T, std::size_t N>
std::array<T, N> bytesOf(const void* p)
{
    std::array<T, N> out;
    std::memcpy(out.data(), p, sizeof out);
    return out;
}

using F1 = std::array<float, 1>;
using F3 = std::array<float, 3>;
using F4 = std::array<float, 4>;
using F5 = std::array<float, 5>;
using C3 = std::array<std::uint8_t, 3>;
using C4 = std::array<std::uint8_t, 4>;

TEST(ValueTracks, CameraTracksWriteThroughTheSettersAndReadThroughTheGetters)
{
    boost::intrusive_ptr<scene::CCameraSceneNode> camera(
        new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), false));
    struct SCase
    {
        std::uint32_t kind;
        float (*get)(const scene::ICameraSceneNode&);
    };
    const SCase cases[] = {
        {14, [](const scene::ICameraSceneNode& c) { return c.getFOV(); }},
        {15, [](const scene::ICameraSceneNode& c) { return c.getMagnification(); }},
        {16, [](const scene::ICameraSceneNode& c) { return c.getNearValue(); }},
        {17, [](const scene::ICameraSceneNode& c) { return c.getFarValue(); }},
    };
    // Collects the appliers by address. Four kinds have to end in four instances, which catches
    // two kinds that lead to the same one.
    std::set<const IAnimationTrackEx*> instances;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const SLoadedTrack track(floatTrack(c.kind, {0.8f, 1.2f}));
        const CAnimationTrackEx* applier = track.applier();
        ASSERT_NE(applier, nullptr);
        instances.insert(applier);
        EXPECT_EQ(applier->getValueSize(), 4u);
        EXPECT_EQ(applier->getTypeMask(), 0x39u);
        // A quarter of the way from 0.8 to 1.2 is 0.9, compared with a rounding tolerance because
        // it is computed. Time 100 further down falls on the second key itself, so 1.2 is compared
        // for equality.
        EXPECT_TRUE(applier->applyKeyBasedValue(track.accessor, 0, 1, 0.25f, camera.get(), nullptr));
        EXPECT_FLOAT_EQ(c.get(*camera), 0.9f);
        float read = 0;
        applier->getTargetValue(camera.get(), &read);
        EXPECT_EQ(read, c.get(*camera));
        EXPECT_TRUE(applier->applyValueAtTime(track.accessor, 100.f, camera.get(), nullptr, 1));
        EXPECT_EQ(c.get(*camera), 1.2f);
    }
    EXPECT_EQ(instances.size(), 4u);
}

TEST(ValueTracks, ScalarBlendsDeltasAndHandledDeltas)
{
    const auto& applier = animation_track::CLightIntensityEx::getInstance();
    const float values[] = {2.f, 6.f};
    const float weights[] = {0.25f, 0.5f};
    float out = -1;
    // One value is passed through without its weight: 2 and not 2 * 0.25. Two are summed as 2 *
    // 0.25 + 6 * 0.5 = 3.5, without dividing by the total weight, and none give 0.
    applier.getBlendedValue(values, weights, 1, &out);
    EXPECT_EQ(out, 2.f);
    applier.getBlendedValue(values, weights, 2, &out);
    EXPECT_EQ(out, 3.5f);
    applier.getBlendedValue(values, weights, 0, &out);
    EXPECT_EQ(out, 0.f);
    applier.getValueDifference(values, &out);
    EXPECT_EQ(out, 4.f);

    // Samples are taken in pairs, and each pair adds its first minus its second: 10 - 4 = 6, then
    // 7 - 2 = 5, together 11.
    const float samples[] = {10.f, 4.f, 7.f, 2.f};
    applier.getDeltaValue(samples, 2, &out);
    EXPECT_EQ(out, 6.f);
    applier.getDeltaValue(samples, 4, &out);
    EXPECT_EQ(out, 11.f);
    struct SCase
    {
        std::uint8_t handling;
        int samples;
        float expected;
    };
    // Handling 0 gives the first sample of the last pair, 10 for two samples and 7 for four; 1
    // gives the summed deltas. With 2 and 3 the output is left alone, which the preset -5 makes
    // visible.
    const SCase cases[] = {{0, 2, 10.f}, {0, 4, 7.f}, {1, 2, 6.f}, {1, 4, 11.f}, {2, 2, -5.f}, {3, 4, -5.f}};
    for (const SCase& c : cases) {
        out = -5.f;
        applier.getHandledDeltaValue(samples, c.samples, c.handling, &out);
        EXPECT_EQ(out, c.expected) << int(c.handling) << " " << c.samples;
    }
}

TEST(ValueTracks, LightTracksWriteTheColourAndIntensity)
{
    const boost::intrusive_ptr<video::CLight> light = video::CLight::allocate();
    light->Intensity = 0.5f;
    const SLoadedTrack colour(channelTrack(19, {255, 128, 0, 0, 255, 100}, 3));
    const CAnimationTrackEx* applier = colour.applier();
    ASSERT_NE(applier, nullptr);
    EXPECT_EQ(applier, &animation_track::CLightColorEx::getInstance());
    EXPECT_EQ(applier->getValueSize(), 3u);
    EXPECT_TRUE(applier->applyKeyValue(colour.accessor, 0, light.get(), nullptr));
    // Bytes become fractions by the factor 0.003921569, about 1 / 255. The key has three channels,
    // so the alpha is written as 1.
    EXPECT_EQ(light->DiffuseColor, video::SColorf(1.0f, 128 * 0.003921569f, 0.0f, 1.0f));
    EXPECT_NEAR(light->DiffuseColor.g, 0.50196f, 1e-5f);
    EXPECT_EQ(light->Intensity, 0.5f);
    C3 key;
    // Halfway between the keys the channels are 127.5, 191.5 and 50; the fractions are cut off,
    // not rounded.
    applier->getKeyBasedValue(colour.accessor, 0, 1, 0.5f, key.data());
    EXPECT_EQ(key, (C3{127, 191, 50}));

    // Reads truncate and saturate: an over-bright component stays bright.
    light->DiffuseColor = video::SColorf(1.0f, 0.5f, 0.0f, 1.0f);
    // Here 0.5 * 255 = 127.5 is read as 127, and further down 0.25 * 255 = 63.75 as 63, while 1.5
    // and -0.5 are held at 255 and 0.
    C3 read;
    applier->getTargetValue(light.get(), read.data());
    EXPECT_EQ(read, (C3{255, 127, 0}));
    light->DiffuseColor = video::SColorf(1.5f, -0.5f, 0.25f, 1.0f);
    applier->getTargetValue(light.get(), read.data());
    EXPECT_EQ(read, (C3{255, 0, 63}));

    // Sums saturate, differences clamp at 0, deltas wrap.
    const C3 pair[2] = {{200, 200, 200}, {100, 100, 100}};
    const float ones[] = {1.f, 1.f};
    C3 out;
    // 200 + 100 = 300 is held at 255. The difference below is second minus first, so 5 - 10
    // becomes 0 and 25 - 20 stays 5. The delta is first minus second, so 20 - 25 = -5 becomes 251.
    applier->getBlendedValue(pair, ones, 2, out.data());
    EXPECT_EQ(out, (C3{255, 255, 255}));
    const C3 diff[2] = {{10, 20, 30}, {5, 25, 30}};
    applier->getValueDifference(diff, out.data());
    EXPECT_EQ(out, (C3{0, 5, 0}));
    applier->getDeltaValue(diff, 2, out.data());
    EXPECT_EQ(out, (C3{5, 251, 0}));
    // Two bits a channel choose the handling, lowest bits first: 0x21 is binary 10 00 01. Red gets
    // 10 - 5 = 5, green the first sample 20, and blue keeps the 9 put there beforehand.
    out = C3{9, 9, 9};
    applier->getHandledDeltaValue(diff, 2, 0x21, out.data()); // red 1, green 0, blue 2
    EXPECT_EQ(out, (C3{5, 20, 9}));
    applier->getDefaultValue(out.data());
    EXPECT_EQ(out, (C3{0, 0, 0}));

    const SLoadedTrack intensity(floatTrack(20, {2.f, 4.f}));
    ASSERT_NE(intensity.applier(), nullptr);
    EXPECT_TRUE(intensity.applier()->applyKeyBasedValue(intensity.accessor, 0, 1, 0.5f, light.get(), nullptr));
    EXPECT_EQ(light->Intensity, 3.f);
    // The colour still holds its components outside 0 to 1, so writing the intensity neither
    // replaces nor clamps it.
    EXPECT_EQ(light->DiffuseColor, video::SColorf(1.5f, -0.5f, 0.25f, 1.0f));
}

TEST(ValueTracks, EmitterTracksCopyTheirValueIntoTheStorage)
{
    // A component track replaces all three floats.
    STrackSpec y = floatTrack(38, {1.f, 3.f});
    // The defaults fill the elements that the track does not animate. Halfway from 1 to 3 the key
    // value is 2 and goes into the middle element, so the result is {4, 2, 6} and none of the 9s
    // in storage survives.
    y.defaults = {4, 5, 6};
    const SLoadedTrack yTrack(y);
    ASSERT_NE(yTrack.applier(), nullptr);
    EXPECT_EQ(yTrack.applier()->getValueSize(), 12u);
    F3 storage = {9, 9, 9};
    const animation_track::CEmitterParameterInfo size(12);
    EXPECT_TRUE(yTrack.applier()->applyKeyBasedValue(yTrack.accessor, 0, 1, 0.5f, storage.data(), &size));
    EXPECT_EQ(storage, (F3{4, 2, 6}));

    const SLoadedTrack whole(floatTrack(89, {1.5f, -2.f, 7.f}, 3));
    EXPECT_TRUE(whole.applier()->applyValueAtTime(whole.accessor, 0.f, storage.data(), nullptr, 1));
    EXPECT_EQ(storage, (F3{1.5f, -2.f, 7.f}));
    F3 read;
    whole.applier()->getTargetValue(storage.data(), read.data());
    EXPECT_EQ(read, storage);
    const F3 pair[2] = {{1, 2, 3}, {4, 4, 4}};
    F3 out;
    whole.applier()->getValueDifference(pair, out.data());
    EXPECT_EQ(out, (F3{3, 2, 1}));

    const auto& five = animation_track::CEmitterParam5Ex::getInstance();
    EXPECT_EQ(five.getValueSize(), 20u);
    F5 delta;
    five.getDefaultValue(delta.data());
    EXPECT_EQ(delta, (F5{0, 0, 0, 0, 0}));
    const F5 samples[2] = {{5, 6, 7, 8, 9}, {1, 1, 1, 1, 1}};
    // 0x55 sets handling 1 for the first four floats and leaves 0 for the fifth. The four become
    // differences such as 5 - 1 = 4, and the fifth is taken from the first sample, 9.
    five.getHandledDeltaValue(samples, 2, 0x55, delta.data());
    EXPECT_EQ(delta, (F5{4, 5, 6, 7, 9}));

    // Every emitter kind has its member; component kinds need their defaults.
    RecordingLogger log;
    for (std::uint32_t kind : {36u, 37u, 38u, 39u, 40u, 44u, 51u, 55u, 68u, 77u, 89u, 92u}) {
        // A result of 0 or more means that the track animates one element and takes the others
        // from the defaults, so without them it gets no applier. A kind with a negative result
        // gets its applier either way.
        const int component = animation_track::getEmitterTrackComponent(kind);
        STrackSpec spec = floatTrack(kind, {0.f});
        spec.defaults = {0, 0, 0};
        EXPECT_NE(SLoadedTrack(spec).applier(), nullptr) << kind;
        spec.defaults.clear();
        EXPECT_EQ(SLoadedTrack(spec).applier() != nullptr, component < 0) << kind;
    }
    EXPECT_EQ(animation_track::getEmitterTrackComponent(48), -2);
}

// A material with one parameter of each kind the material tracks write.
class MaterialTracks : public ::testing::Test
{
protected:
    // Each constant is the position of its entry in the list given to parts below, so the two have
    // to be changed together.
    enum
    {
        P_FLOAT,
        P_FLOAT2,
        P_FLOAT3,
        P_FLOAT4,
        P_COLOR,
        P_COLORF
    };

    // A fatal failure here keeps the test body from running, so the tests can use material without
    // a null check of their own.
    void SetUp() override { ASSERT_TRUE(material); }

    static CMaterialApplicatorInfo info(std::uint32_t parameter) { return CMaterialApplicatorInfo("p", parameter); }
    video::SColor colour() const
    {
        video::SColor c;
        material->getParameter(P_COLOR, 0u, c);
        return c;
    }

    materialtest::ParameterMaterial parts{{"f", video::ESPVT_FLOAT},   {"f2", video::ESPVT_FLOAT2},
                                          {"f3", video::ESPVT_FLOAT3}, {"f4", video::ESPVT_FLOAT4},
                                          {"c", video::ESPVT_COLOR},   {"cf", video::ESPVT_COLORF}};
    // Refers to a member of parts, so parts has to be declared, and therefore built, before it.
    const boost::intrusive_ptr<video::CMaterial>& material = parts.material;
};

TEST_F(MaterialTracks, SelectionByValueTypeKeySizeAndDefaultRecord)
{
    using namespace animation_track;
    RecordingLogger log;
    struct SCase
    {
        const char* what;
        std::uint32_t valueType, perKey;
        bool defaults;
        std::uint32_t mask, count;
        const IAnimationTrackEx* member;
    };
    // The mask bits name the animated components, and the count says how many the parameter has. A
    // single bit within the count selects its component: mask 8 is bit 3 and fits a count of 4,
    // while mask 4 is bit 2 and lies beyond a count of 2. Mask 3 gives a float3 the whole member,
    // but a four-channel colour gets none for it and needs 15.
    const SCase cases[] = {
        {"float2 keys", 6, 2, false, 0, 0, &CMaterialFloat2Ex<-1>::getInstance()},
        {"float3 keys", 6, 3, false, 0, 0, &CMaterialFloat3Ex<-1>::getInstance()},
        {"float4 keys", 6, 4, false, 0, 0, &CMaterialFloat4Ex<-1>::getInstance()},
        {"float, no record", 6, 1, false, 0, 0, &CMaterialFloatEx::getInstance()},
        {"count 1, mask 2", 6, 1, true, 2, 1, nullptr},
        {"count 1, mask 1", 6, 1, true, 1, 1, &CMaterialFloatEx::getInstance()},
        {"float2 component 1", 6, 1, true, 2, 2, &CMaterialFloat2Ex<1>::getInstance()},
        {"float2 component 2: beyond", 6, 1, true, 4, 2, nullptr},
        {"float4 component 3", 6, 1, true, 8, 4, &CMaterialFloat4Ex<3>::getInstance()},
        {"float3 with mask 3: whole", 6, 1, true, 3, 3, &CMaterialFloat3Ex<-1>::getInstance()},
        {"float, five per key", 6, 5, false, 0, 0, nullptr},
        {"colour3 keys", 1, 3, false, 0, 0, &CMaterialColor3Ex::getInstance()},
        {"colour4 keys", 1, 4, false, 0, 0, &CMaterialColor4Ex<-1>::getInstance()},
        {"channel without a record", 1, 1, false, 0, 0, nullptr},
        {"channel, count 1", 1, 1, true, 1, 1, nullptr},
        {"channel 2", 1, 1, true, 4, 4, &CMaterialColor4Ex<2>::getInstance()},
        {"channels mask 15", 1, 1, true, 15, 4, &CMaterialColor4Ex<-1>::getInstance()},
        {"channels mask 3", 1, 1, true, 3, 4, nullptr},
        {"colour, two per key", 1, 2, false, 0, 0, nullptr},
        {"other value type", 4, 1, false, 0, 0, nullptr},
    };
    for (const SCase& c : cases) {
        STrackSpec spec = floatTrack(109, {0.f});
        spec.valueType = c.valueType;
        spec.valueCount = c.perKey;
        // Without a default record, only the value type and the number of elements per key are
        // left to decide the member.
        if (c.defaults) {
            spec.defaults = {1, 2, 3, 4};
            spec.defaultMask = c.mask;
            spec.defaultCount = c.count;
        }
        EXPECT_EQ(SLoadedTrack(spec).applier(), c.member) << c.what;
    }
    // Kind 83 leads to the whole four-channel member without a value type or key size being set
    // here.
    STrackSpec colour = floatTrack(83, {0.f});
    EXPECT_EQ(SLoadedTrack(colour).applier(), &CMaterialColor4Ex<-1>::getInstance());

    // Nineteen members: value sizes of the whole value, mask 0x39.
    const std::pair<const IAnimationTrackEx*, std::uint32_t> sizes[] = {
        {&CMaterialFloatEx::getInstance(), 4},     {&CMaterialFloat2Ex<-1>::getInstance(), 8},
        {&CMaterialFloat2Ex<0>::getInstance(), 8}, {&CMaterialFloat2Ex<1>::getInstance(), 8},
        {&CMaterialFloat3Ex<-1>::getInstance(), 12}, {&CMaterialFloat3Ex<0>::getInstance(), 12},
        {&CMaterialFloat3Ex<1>::getInstance(), 12}, {&CMaterialFloat3Ex<2>::getInstance(), 12},
        {&CMaterialFloat4Ex<-1>::getInstance(), 16}, {&CMaterialFloat4Ex<0>::getInstance(), 16},
        {&CMaterialFloat4Ex<1>::getInstance(), 16}, {&CMaterialFloat4Ex<2>::getInstance(), 16},
        {&CMaterialFloat4Ex<3>::getInstance(), 16}, {&CMaterialColor3Ex::getInstance(), 3},
        {&CMaterialColor4Ex<-1>::getInstance(), 4}, {&CMaterialColor4Ex<0>::getInstance(), 4},
        {&CMaterialColor4Ex<1>::getInstance(), 4}, {&CMaterialColor4Ex<2>::getInstance(), 4},
        {&CMaterialColor4Ex<3>::getInstance(), 4},
    };
    std::set<const IAnimationTrackEx*> members;
    for (const auto& s : sizes) {
        members.insert(s.first);
        // Component members report the size of the whole value, 8 bytes for either component of a
        // float2, because they write the other elements as well.
        EXPECT_EQ(s.first->getValueSize(), s.second);
        EXPECT_EQ(s.first->getTypeMask(), 0x39u);
    }
    EXPECT_EQ(members.size(), 19u);
}

TEST_F(MaterialTracks, WritesGoThroughTheConvertingSetter)
{
    using namespace animation_track;
    // A component member: the key's element over the default value.
    STrackSpec f4 = floatTrack(109, {0.5f, 0.7f});
    f4.valueType = 6;
    f4.valueCount = 1;
    f4.defaults = {1, 2, 3, 4};
    // Mask 4 is bit 2, so the key 0.5 replaces the third default and gives (1, 2, 0.5, 4).
    f4.defaultMask = 4;
    f4.defaultCount = 4;
    const SLoadedTrack f4Track(f4);
    ASSERT_EQ(f4Track.applier(), &CMaterialFloat4Ex<2>::getInstance());
    // The id word's high bits are not the parameter's.
    const CMaterialApplicatorInfo float4 = info(0xABCD0000u | P_FLOAT4);
    EXPECT_TRUE(f4Track.applier()->applyKeyValue(f4Track.accessor, 0, material.get(), &float4));
    core::vector4df v4;
    ASSERT_TRUE(material->getParameter(P_FLOAT4, 0u, v4));
    EXPECT_EQ(v4, core::vector4df(1, 2, 0.5f, 4));

    // A float[4] written into a colour parameter: channels truncated.
    const F4 value = {1.0f, 0.5f, 0.0f, 1.0f};
    const CMaterialApplicatorInfo colourInfo = info(P_COLOR);
    EXPECT_TRUE(CMaterialFloat4Ex<-1>::getInstance().applyValue(value.data(), material.get(), &colourInfo));
    EXPECT_EQ(colour(), video::SColor(255, 127, 0, 255));

    // Channel members: one channel over the four-channel default.
    STrackSpec channel = channelTrack(109, {7, 20}, 1);
    channel.valueType = 1;
    channel.valueCount = 1;
    channel.byteDefaults = {1, 2, 3, 4};
    // Bit 0 animates the first channel: key 7 replaces the 1, and 2, 3 and 4 stay as the defaults
    // give them.
    channel.defaultMask = 1;
    channel.defaultCount = 4;
    const SLoadedTrack channelTrackData(channel);
    ASSERT_EQ(channelTrackData.applier(), &CMaterialColor4Ex<0>::getInstance());
    EXPECT_TRUE(channelTrackData.applier()->applyKeyValue(channelTrackData.accessor, 0, material.get(), &colourInfo));
    EXPECT_EQ(colour(), video::SColor(7, 2, 3, 4));
    C4 between;
    STrackSpec falling = channel;
    // The keys fall so that the step is negative: 20 - 0.25 * 10 = 17.5. A difference taken in
    // unsigned bytes would be 246 and give 81.5.
    falling.values = {20, 10};
    const SLoadedTrack fallingTrack(falling);
    fallingTrack.applier()->getKeyBasedValue(fallingTrack.accessor, 0, 1, 0.25f, between.data());
    EXPECT_EQ(between, (C4{17, 2, 3, 4})); // 17.5 truncated, the rest from the defaults

    // The three-channel member writes an opaque colour; into colourf as fractions.
    const C3 rgb = {10, 20, 30};
    EXPECT_TRUE(CMaterialColor3Ex::getInstance().applyValue(rgb.data(), material.get(), &colourInfo));
    EXPECT_EQ(colour(), video::SColor(10, 20, 30, 255));
    const CMaterialApplicatorInfo colourfInfo = info(P_COLORF);
    EXPECT_TRUE(CMaterialColor3Ex::getInstance().applyValue(rgb.data(), material.get(), &colourfInfo));
    video::SColorf cf;
    ASSERT_TRUE(material->getParameter(P_COLORF, 0u, cf));
    EXPECT_EQ(cf, video::SColorf(10 * 0.003921569f, 20 * 0.003921569f, 30 * 0.003921569f, 1.0f));

    // Refused forms write nothing and leave the changed mask alone.
    const float one = 1.0f;
    const CMaterialApplicatorInfo float2 = info(P_FLOAT2), missing = info(99), noneBound = info(0xFFFFFFFFu);
    // The mask is cleared and noted first, so that a bit set by a refused call would show. The
    // four calls try a float on a float2 parameter, an index with no parameter, an id of all ones,
    // and no info at all.
    material->clearChanged(0);
    const std::uint32_t changed = material->getChangedMask();
    EXPECT_FALSE(CMaterialFloatEx::getInstance().applyValue(&one, material.get(), &float2));
    EXPECT_FALSE(CMaterialFloatEx::getInstance().applyValue(&one, material.get(), &missing));
    EXPECT_FALSE(CMaterialFloatEx::getInstance().applyValue(&one, material.get(), &noneBound));
    EXPECT_FALSE(CMaterialFloatEx::getInstance().applyValue(&one, material.get(), nullptr));
    EXPECT_EQ(material->getChangedMask(), changed);
    // Starts at -1, so that reading (0, 0) proves both that the getter wrote and that the refused
    // float did not.
    core::vector2df v2(-1, -1);
    ASSERT_TRUE(material->getParameter(P_FLOAT2, 0u, v2));
    EXPECT_EQ(v2, core::vector2df(0, 0));
    const CMaterialApplicatorInfo floatInfo = info(P_FLOAT);
    // An accepted write does alter the mask, which shows that the equality above could have
    // failed.
    EXPECT_TRUE(CMaterialFloatEx::getInstance().applyValue(&one, material.get(), &floatInfo));
    EXPECT_NE(material->getChangedMask(), changed);

    // The material is never read back.
    F4 untouched = {9, 9, 9, 9};
    // The 9s must survive, so a caller cannot use getTargetValue to fetch a material's current
    // value.
    CMaterialFloat4Ex<-1>::getInstance().getTargetValue(material.get(), untouched.data());
    EXPECT_EQ(untouched, (F4{9, 9, 9, 9}));
}

TEST_F(MaterialTracks, ColourArithmetic)
{
    using namespace animation_track;
    const auto& whole = CMaterialColor4Ex<-1>::getInstance();
    STrackSpec spec = channelTrack(109, {10, 10, 10, 10, 20, 20, 20, 20}, 4);
    spec.valueType = 1;
    spec.valueCount = 4;
    const SLoadedTrack track(spec);
    ASSERT_EQ(track.applier(), &whole);
    C4 out;
    whole.getKeyBasedValue(track.accessor, 0, 1, 0.5f, out.data());
    EXPECT_EQ(out, (C4{15, 15, 15, 15}));

    const C4 pair[2] = {{10, 20, 255, 0}, {20, 10, 255, 0}};
    // First minus second, wrapped to a byte: 10 - 20 = -10 becomes 246. The difference below goes
    // the other way and clamps, so 10 - 20 in the second channel becomes 0, and the blend holds
    // 255 + 255 at 255.
    whole.getDeltaValue(pair, 2, out.data());
    EXPECT_EQ(out, (C4{246, 10, 0, 0}));
    whole.getValueDifference(pair, out.data());
    EXPECT_EQ(out, (C4{10, 0, 0, 0}));
    const float ones[] = {1.f, 1.f};
    whole.getBlendedValue(pair, ones, 2, out.data());
    EXPECT_EQ(out, (C4{30, 30, 255, 0}));
    // Two pairs are summed in the first channel: 5 - 10 = -5 wraps to 251, 250 - 1 is 249, and 251
    // + 249 = 500 wraps to 244. Wrapping is modulo 256, so the order of the additions does not
    // matter.
    const C4 wrap[4] = {{5, 0, 0, 0}, {10, 0, 0, 0}, {250, 0, 0, 0}, {1, 0, 0, 0}};
    whole.getHandledDeltaValue(wrap, 4, 0x01, out.data());
    EXPECT_EQ(out[0], static_cast<std::uint8_t>(250 + 5 - 10 - 1));
}

} // namespace
