#pragma once

// Writes animation tracks with the scene-database builder: the animation record
// (sampler, target, default-value and quantisation records) and the key data of
// a block (a source table with the key times and the key values).

#include "SceneDatabaseBuilder.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/res/File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace test {

// A further channel of an animation (a texture transform drives up to five):
// its target kind, its own key times and one float value per key, each in a
// source of its own.
struct SChannelSpec
{
    std::uint32_t kind = 110;
    std::uint32_t timeType = 4;
    std::uint32_t interpolation = 1;
    std::vector<std::int32_t> times;
    std::vector<float> values;
};

struct STrackSpec
{
    std::uint32_t kind = 1;           // target kind
    std::int32_t keyCode = -1;        // quantisation key type: -1 none, 0 s8, 1 s16, 2 float
    std::uint32_t timeType = 4;       // 1: u8 frames, 3: u16 frames, 4: s32 milliseconds
    std::uint32_t interpolation = 1;  // 0: step
    std::vector<std::int32_t> times;  // one per key
    std::uint32_t elements = 3;       // stored elements per key
    std::vector<float> values;        // elements per key, as stored (integers for quantised keys)
    std::vector<float> scale, bias;   // quantisation arrays; empty: field left 0
    std::vector<float> defaults;      // default value; empty: no default-value record
    std::uint32_t valueOffset = 2;    // padding before the value inside one key
    std::uint32_t keyPadding = 2;     // bytes after the value inside one key
    std::string name;                 // target name; empty: none
    std::string parameter;            // kind 109: the parameter name
    std::uint8_t weightIndex = 0;     // kind 18: the weight index
    std::uint32_t valueType = 0;      // stored value type code (sampler +0x10)
    std::uint32_t valueCount = 0;     // stored components per key (sampler +0x14)
    std::uint32_t defaultMask = 0;    // default-value record +0
    std::uint32_t defaultCount = 0;   // default-value record +4
    std::vector<std::uint8_t> byteDefaults; // channel defaults; used instead of defaults when given
    std::vector<SChannelSpec> channels; // channels after channel 0 (the fields above)
    std::int32_t channelCount = -1;     // animation +12; -1: one more than channels
};

struct STrackRecords
{
    SceneDatabaseBuilder::Record animation = 0;
    SceneDatabaseBuilder::Record keyData = 0;
};

// The animation record is written at animation when given (for example an
// element of the document's animation table), else added.
inline STrackRecords addTrack(SceneDatabaseBuilder& b, const STrackSpec& s, SceneDatabaseBuilder::Record animation = 0)
{
    using Record = SceneDatabaseBuilder::Record;
    STrackRecords out;
    out.animation = animation ? animation : b.add(32);

    const std::uint32_t extra = static_cast<std::uint32_t>(s.channels.size());
    const Record target = b.add(12 * (1 + extra));
    for (std::uint32_t c = 0; c < extra; ++c)
        b.u32(target + 12 * (c + 1), 4, s.channels[c].kind);
    b.i32(out.animation, 12, s.channelCount >= 0 ? s.channelCount : static_cast<std::int32_t>(1 + extra));
    if (!s.name.empty())
        b.string(target, 0, s.name);
    b.u32(target, 4, s.kind);
    if (s.kind == 109 && !s.parameter.empty())
        b.string(target, 8, s.parameter);
    else
        b.u8(target, 8, s.weightIndex);
    b.relative(out.animation, 16, target);

    const std::uint32_t width = s.keyCode == 0 ? 1 : s.keyCode == 1 ? 2 : 4;
    const std::uint32_t stride = s.valueOffset + s.elements * width + s.keyPadding;
    const Record sampler = b.add(0x20 * (1 + extra));
    for (std::uint32_t c = 0; c < extra; ++c) {
        const Record more = sampler + 0x20 * (c + 1);
        b.u32(more, 0x00, s.channels[c].interpolation);
        b.u32(more, 0x04, s.channels[c].timeType);
        b.u32(more, 0x0C, 2 * (c + 1));
        b.u32(more, 0x10, 6);
        b.u32(more, 0x14, 1);
        b.u32(more, 0x18, 2 * (c + 1) + 1);
        b.u8(more, 0x1C, 2);
        b.u8(more, 0x1E, 8);
    }
    b.u32(sampler, 0x00, s.interpolation);
    b.u32(sampler, 0x04, s.timeType);
    b.u32(sampler, 0x0C, 0);
    b.u32(sampler, 0x10, s.valueType);
    b.u32(sampler, 0x14, s.valueCount);
    b.u32(sampler, 0x18, 1);
    b.u8(sampler, 0x1C, static_cast<std::uint8_t>(s.valueOffset));
    b.u8(sampler, 0x1D, static_cast<std::uint8_t>(s.valueOffset >> 8));
    b.u8(sampler, 0x1E, static_cast<std::uint8_t>(stride));
    b.u8(sampler, 0x1F, static_cast<std::uint8_t>(stride >> 8));
    b.relative(out.animation, 8, sampler);

    if (s.keyCode >= 0) {
        const Record quantisation = b.add(12);
        b.u32(quantisation, 0, static_cast<std::uint32_t>(s.keyCode));
        auto floats = [&](std::uint32_t field, const std::vector<float>& values) {
            if (values.empty())
                return;
            const Record array = b.add(4 * static_cast<std::uint32_t>(values.size()));
            for (std::size_t i = 0; i < values.size(); ++i)
                b.f32(array, 4 * static_cast<std::uint32_t>(i), values[i]);
            b.relative(quantisation, field, array);
        };
        floats(4, s.scale);
        floats(8, s.bias);
        b.relative(out.animation, 28, quantisation);
    }
    if (!s.defaults.empty() || !s.byteDefaults.empty()) {
        const Record record = b.add(12);
        b.u32(record, 0, s.defaultMask);
        b.u32(record, 4, s.defaultCount);
        if (!s.byteDefaults.empty()) {
            const Record array = b.add(static_cast<std::uint32_t>(s.byteDefaults.size()) + 3);
            for (std::size_t i = 0; i < s.byteDefaults.size(); ++i)
                b.u8(array, static_cast<std::uint32_t>(i), s.byteDefaults[i]);
            b.relative(record, 8, array);
        } else {
            const Record array = b.add(4 * static_cast<std::uint32_t>(s.defaults.size()));
            for (std::size_t i = 0; i < s.defaults.size(); ++i)
                b.f32(array, 4 * static_cast<std::uint32_t>(i), s.defaults[i]);
            b.relative(record, 8, array);
        }
        b.relative(out.animation, 24, record);
    }

    out.keyData = b.add(8);
    const Record sources = b.add(16 * (1 + extra));
    b.relative(out.keyData, 4, sources);
    auto keyTimes = [&](Record entry, std::uint32_t type, const std::vector<std::int32_t>& list) {
        const std::uint32_t n = static_cast<std::uint32_t>(list.size());
        const std::uint32_t timeWidth = type == 1 ? 1 : type == 3 ? 2 : 4;
        const Record times = b.add(n * timeWidth + 4);
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t t = static_cast<std::uint32_t>(list[k]);
            for (std::uint32_t i = 0; i < timeWidth; ++i)
                b.u8(times, k * timeWidth + i, static_cast<std::uint8_t>(t >> (8 * i)));
        }
        b.u32(entry, 0, n * timeWidth);
        b.relative(entry, 4, times);
    };
    keyTimes(sources, s.timeType, s.times);
    // Further channels: float values 2 bytes into 8-byte keys.
    for (std::uint32_t c = 0; c < extra; ++c) {
        const Record entry = sources + 16 * (c + 1);
        keyTimes(entry, s.channels[c].timeType, s.channels[c].times);
        const std::uint32_t keys = static_cast<std::uint32_t>(s.channels[c].values.size());
        const Record values = b.add(8 * keys + 4);
        for (std::uint32_t k = 0; k < keys; ++k)
            b.f32(values + 8 * k, 2, s.channels[c].values[k]);
        b.u32(entry, 8, 8 * keys);
        b.relative(entry, 12, values);
    }

    const std::uint32_t keys = static_cast<std::uint32_t>(s.values.size() / (s.elements ? s.elements : 1));
    const Record values = b.add(keys * stride + 4);
    for (std::uint32_t k = 0; k < keys; ++k)
        for (std::uint32_t c = 0; c < s.elements; ++c) {
            const float v = s.values[k * s.elements + c];
            const Record at = values + k * stride + s.valueOffset;
            if (width == 4)
                b.f32(at, c * 4, v);
            else {
                const std::int32_t q = static_cast<std::int32_t>(v);
                for (std::uint32_t i = 0; i < width; ++i)
                    b.u8(at, c * width + i, static_cast<std::uint8_t>(static_cast<std::uint32_t>(q) >> (8 * i)));
            }
        }
    b.u32(sources, 8, keys * stride);
    b.relative(sources, 12, values);
    return out;
}

// A loaded file holding one track, with its accessor (no cache).
struct SLoadedTrack
{
    explicit SLoadedTrack(const STrackSpec& spec)
    {
        SceneDatabaseBuilder b;
        const STrackRecords records = addTrack(b, spec);
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        accessor.animation = file.getRoot().advance(records.animation, 32);
        accessor.keyData = file.getRoot().advance(records.keyData, 8);
    }
    SLoadedTrack(const SLoadedTrack&) = delete;
    SLoadedTrack& operator=(const SLoadedTrack&) = delete;

    // The track the selection gives the animation record, or null.
    const collada::CAnimationTrackEx* applier() const
    {
        return static_cast<const collada::CAnimationTrackEx*>(collada::getAnimationTrackEx(accessor.animation));
    }

    Bytes bytes;
    res::File file;
    collada::SAnimationAccessor accessor;
};

} // namespace test
} // namespace zanith
