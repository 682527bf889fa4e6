// One frame of 1,000 nodes, each driven by a position track and a rotation track
// with 16-bit keys through the shared appliers, beside a plain loop doing the
// same key search (a binary search of each track's key times), decode, lerp
// and slerp on arrays (a ratio).

#include "AnimationTrackBuilders.h"
#include "zanith/collada/animation/IAnimationTrackEx.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/core/quaternion.h"
#include "zanith/res/File.h"
#include "zanith/scene/CEmptySceneNode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

// Times posing the nodes through the track appliers against hand-written array code. A database
// with one position and one rotation track is built in memory, loaded back and kept in a single
// STracks, along with the same keys as 16-bit arrays. Both benchmarks fetch that instance before
// their timed loop, sample the same times and write to the same nodes. The array side takes its
// key from keyAt, the following one from nextKey and the blend fraction from between.
constexpr int Nodes = 1000;
// Keys 100 apart give key times 0 to 3100, and the latest time sampled is 2996.5 (n = 428), so
// every sample falls between two keys. nextKey stops at this count too, so both tracks need
// exactly this many keys.
constexpr int Keys = 32;

struct STracks
{
    STracks()
    {
        SceneDatabaseBuilder b;
        STrackSpec position;
        position.keyCode = 1;
        position.scale = {0.01f, 0.01f, 0.01f};
        position.bias = {0.f, 1.f, 2.f};
        // Copied before any key is added, so no keys carry over; the key code does, while scale
        // and bias are replaced below.
        STrackSpec rotation = position;
        rotation.kind = 5;
        rotation.elements = 4;
        rotation.scale = {1.f / 32767, 1.f / 32767, 1.f / 32767, 1.f / 32767};
        // BM_PlainArraysFrame adds no bias to rotations; any other value here would make the two
        // sides decode different rotations.
        rotation.bias = {0, 0, 0, 0};
        for (int k = 0; k < Keys; ++k) {
            position.times.push_back(k * 100);
            rotation.times.push_back(k * 100);
            // Whole numbers from -1000 to 169, which fit 16 bits: key 2 has x = 74 - 1000 = -926,
            // decoded as 0 - 926 * 0.01 = -9.26.
            for (int c = 0; c < 3; ++c)
                position.values.push_back(static_cast<float>((k * 37 + c * 11) % 2000 - 1000));
            const float angle = 0.1f * static_cast<float>(k);
            // The sine and cosine of one angle make a unit quaternion about z, stretched to the
            // 16-bit range; the scale of 1 / 32767 undoes that on reading.
            rotation.values.insert(rotation.values.end(), {0.f, 0.f, 32767.f * std::sin(angle), 32767.f * std::cos(angle)});
        }
        const STrackRecords p = addTrack(b, position);
        const STrackRecords r = addTrack(b, rotation);
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        // The accessors are taken from the loaded file's root, so load has to come first.
        positionAccessor.animation = file.getRoot().advance(p.animation, 32);
        positionAccessor.keyData = file.getRoot().advance(p.keyData, 8);
        rotationAccessor.animation = file.getRoot().advance(r.animation, 32);
        rotationAccessor.keyData = file.getRoot().advance(r.keyData, 8);
        for (int n = 0; n < Nodes; ++n)
            nodes.push_back(new scene::CEmptySceneNode(n));

        // The same keys as plain arrays for the peer loop.
        for (std::size_t i = 0; i < position.values.size(); ++i)
            positionKeys.push_back(static_cast<std::int16_t>(position.values[i]));
        // The cast drops the fraction: key 1 has z = 32767 * sin(0.1), about 3271.2, kept as 3271.
        for (std::size_t i = 0; i < rotation.values.size(); ++i)
            rotationKeys.push_back(static_cast<std::int16_t>(rotation.values[i]));
        positionTimes.assign(position.times.begin(), position.times.end());
        rotationTimes.assign(rotation.times.begin(), rotation.times.end());
        positionScale = position.scale;
        positionBias = position.bias;
        rotationScale = rotation.scale;
    }

    Bytes bytes;
    res::File file;
    collada::SAnimationAccessor positionAccessor, rotationAccessor;
    std::vector<boost::intrusive_ptr<scene::CEmptySceneNode>> nodes;
    std::vector<std::int16_t> positionKeys, rotationKeys;
    std::vector<float> positionTimes, rotationTimes;
    std::vector<float> positionScale, positionBias, rotationScale;
};

STracks& tracks()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop, so setup is
    // not measured.
    static STracks instance;
    return instance;
}

void BM_TrackAppliersFrame(benchmark::State& state)
{
    state.SetLabel("peer=BM_PlainArraysFrame");
    STracks& s = tracks();
    const collada::IAnimationTrackEx* position = collada::getAnimationTrackEx(s.positionAccessor.animation);
    const collada::IAnimationTrackEx* rotation = collada::getAnimationTrackEx(s.rotationAccessor.animation);
    for (auto _ : state) {
        for (int n = 0; n < Nodes; ++n) {
            // BM_PlainArraysFrame repeats this formula and the two must stay equal. The half keeps
            // samples off the keys: n = 36 gives 252.5.
            const float time = static_cast<float>((n * 7) % 3000) + 0.5f;
            position->applyValueAtTime(s.positionAccessor, time, s.nodes[n].get(), nullptr, 1);
            rotation->applyValueAtTime(s.rotationAccessor, time, s.nodes[n].get(), nullptr, 1);
        }
    }
    // One item is a node with both its tracks applied.
    state.SetItemsProcessed(state.iterations() * Nodes);
}
BENCHMARK(BM_TrackAppliersFrame);

// The last key at or before time among keys 1 .. count - 1, or 0: the binary
// search each track makes of its key times.
int keyAt(const std::vector<float>& times, float time)
{
    // Starting at 1 makes hi end at 0, not -1, for a time before key 1. Searched keys below lo are
    // at or before time and those above hi are after it, so hi is the answer once they cross:
    // 252.5 ends with hi = 2.
    int lo = 1;
    int hi = static_cast<int>(times.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        // A key equal to time sends the search right, so that key itself is returned.
        if (time < times[static_cast<std::size_t>(mid)])
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return hi;
}

// The key after key, or key itself when it is the last.
int nextKey(int key) { return key + 1 < Keys ? key + 1 : key; }

// The fraction of the way from key to next (0 when they are one key).
float between(const std::vector<float>& times, int key, int next, float time)
{
    const float span = times[static_cast<std::size_t>(next)] - times[static_cast<std::size_t>(key)];
    // 252.5 between keys 200 and 300 gives 0.525. The test on span avoids 0 / 0 when the last key
    // is its own successor.
    return span > 0.f ? (time - times[static_cast<std::size_t>(key)]) / span : 0.f;
}

void BM_PlainArraysFrame(benchmark::State& state)
{
    STracks& s = tracks();
    for (auto _ : state) {
        for (int n = 0; n < Nodes; ++n) {
            const float time = static_cast<float>((n * 7) % 3000) + 0.5f;
            const int key = keyAt(s.positionTimes, time);
            const int next = nextKey(key);
            const float t = between(s.positionTimes, key, next, time);
            float v[3];
            for (int c = 0; c < 3; ++c) {
                const float a = s.positionBias[c] + static_cast<float>(s.positionKeys[3 * key + c]) * s.positionScale[c];
                const float b = s.positionBias[c] + static_cast<float>(s.positionKeys[3 * next + c]) * s.positionScale[c];
                v[c] = (1.f - t) * a + t * b;
            }
            // Both tracks have equal key times here, but reusing key would spare this side the
            // second search that the appliers make.
            const int turn = keyAt(s.rotationTimes, time);
            const int after = nextKey(turn);
            const float u = between(s.rotationTimes, turn, after, time);
            core::quaternion q[2];
            for (int k = 0; k < 2; ++k) {
                // Four values per key; q[0] comes from the key at or before time, q[1] from the
                // one after.
                const std::int16_t* stored = &s.rotationKeys[4 * (k ? after : turn)];
                q[k] = core::quaternion(stored[0] * s.rotationScale[0], stored[1] * s.rotationScale[1],
                                        stored[2] * s.rotationScale[2], stored[3] * s.rotationScale[3]);
            }
            core::quaternion r;
            r.slerp(q[0], q[1], u);
            s.nodes[n]->setPosition(core::vector3df(v[0], v[1], v[2]));
            s.nodes[n]->setRotation(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * Nodes);
}
BENCHMARK(BM_PlainArraysFrame);

} // namespace
