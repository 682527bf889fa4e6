#pragma once

// A scene database whose animation keys live in one time segment of a
// streaming file (or resident in the image): the animation records of its
// tracks (target name and kind, channel record) and the segment's key data,
// either with one key-time array shared by every track (a kind-2 block) or
// with key times of each track's own. The content tool writes its models'
// clips with it; the animator tests and benchmarks write theirs alike.

#include "SceneDatabaseBuilder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zanith {
namespace bsdb {

struct SKeyedTrackSpec
{
    std::string target;              // the node uid (or name) the track drives
    std::uint32_t kind = 1;          // target kind: 1 position, 5 rotation, 32 a float parameter
    std::uint32_t elements = 3;      // floats per key
    std::vector<float> values;       // elements per key
    std::vector<std::int32_t> times; // own key times (ms) of a block without shared times
    std::uint32_t interpolation = 1; // channel interpolation word; 0: step
};

struct SKeyedAnimationSpec
{
    // The key times every track shares in a kind-2 block, and the segment's range.
    std::vector<std::int32_t> times;
    std::vector<SKeyedTrackSpec> tracks;
    bool sharedKeys = true;
    bool resident = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> clips;
};

// Floats per key of the scene-node and float kinds the fixtures use.
inline std::uint32_t keyedElements(std::uint32_t kind)
{
    return kind == 1 ? 3 : kind == 5 ? 4 : 1;
}

// The key data of the segment: a kind word (2 when the tracks share key
// times), a self-relative reference to the source table, then per source its
// byte length and a self-relative reference to its bytes. With shared keys
// source 0 holds the times and source 1 + t track t's values; otherwise source
// 2t the times and 2t + 1 the values of track t. relocated lists the
// reference fields.
inline AnimationSegment keyedSegment(const SKeyedAnimationSpec& spec)
{
    AnimationSegment segment;
    segment.start = spec.times.empty() ? 0 : spec.times.front();
    segment.end = spec.times.empty() ? 0 : spec.times.back();
    segment.resident = spec.resident;
    Bytes& data = segment.keyData;
    const std::uint32_t tracks = static_cast<std::uint32_t>(spec.tracks.size());
    const std::uint32_t sources = spec.sharedKeys ? 1 + tracks : 2 * tracks;
    data.assign(8 + 8 * sources, 0);
    set32(data, 0, spec.sharedKeys ? 2u : 1u);
    set32(data, 4, 4);
    segment.relocated.push_back(4);
    const auto source = [&](std::uint32_t index, const Bytes& bytes) {
        const std::uint32_t entry = 8 + 8 * index;
        const std::uint32_t at = static_cast<std::uint32_t>(data.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
        data.resize(((data.size() + 3) & ~std::size_t(3)) + 4, 0);
        set32(data, entry, static_cast<std::uint32_t>(bytes.size()));
        set32(data, entry + 4, at - (entry + 4));
        segment.relocated.push_back(entry + 4);
    };
    const auto times = [](const std::vector<std::int32_t>& list) {
        Bytes out;
        for (const std::int32_t t : list)
            put32(out, static_cast<std::uint32_t>(t));
        return out;
    };
    const auto values = [](const std::vector<float>& list) {
        Bytes out;
        for (const float v : list) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            put32(out, bits);
        }
        return out;
    };
    if (spec.sharedKeys)
        source(0, times(spec.times));
    for (std::uint32_t t = 0; t < tracks; ++t) {
        if (spec.sharedKeys) {
            source(1 + t, values(spec.tracks[t].values));
        } else {
            source(2 * t, times(spec.tracks[t].times));
            source(2 * t + 1, values(spec.tracks[t].values));
        }
    }
    return segment;
}

// Writes the document's animation table and its one segment (with its clips
// and stream name); answers the stream holding the segment when it is not
// resident.
inline AnimationStream writeKeyedAnimation(SceneDatabaseBuilder& b, const SKeyedAnimationSpec& spec,
                                           const std::string& streamName)
{
    using Record = SceneDatabaseBuilder::Record;
    const std::vector<AnimationSegment> segments{keyedSegment(spec)};
    const AnimationStream stream(segments);
    b.animationSegments(segments, stream, spec.resident ? std::string() : streamName, spec.clips);
    const std::uint32_t tracks = static_cast<std::uint32_t>(spec.tracks.size());
    const Record animations = b.table(b.root(), 36, tracks, 32);
    for (std::uint32_t t = 0; t < tracks; ++t) {
        const SKeyedTrackSpec& track = spec.tracks[t];
        const Record animation = animations + 32 * t;
        const Record target = b.add(12);
        b.string(target, 0, track.target);
        b.u32(target, 4, track.kind);
        b.relative(animation, 16, target);
        b.i32(animation, 12, 1);
        const Record channel = b.add(0x20);
        b.u32(channel, 0x00, track.interpolation);
        b.u32(channel, 0x04, 4);
        b.u32(channel, 0x0C, spec.sharedKeys ? 0 : 2 * t);
        b.u32(channel, 0x10, track.kind == 5 ? 5 : 6);
        b.u32(channel, 0x14, track.elements);
        b.u32(channel, 0x18, spec.sharedKeys ? 1 + t : 2 * t + 1);
        b.u8(channel, 0x1E, static_cast<std::uint8_t>(4 * track.elements));
        b.relative(animation, 8, channel);
    }
    return stream;
}

} // namespace bsdb
} // namespace zanith
