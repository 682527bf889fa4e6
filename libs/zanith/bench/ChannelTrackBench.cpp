// Sixty consecutive frames of 1,000 float channels and 100 three-channel
// texture transforms, evaluated through the shared tracks with key hints and
// no cache, beside a plain loop doing the same binary search and lerp on arrays.

#include "AnimationTrackBuilders.h"
#include "zanith/collada/animation/IAnimationTrackEx.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/res/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace zanith;
using namespace zanith::test;

namespace {

// Compares hinted evaluation through the tracks with plainValue, which works on flat arrays.
// channels() builds every track into one in-memory database, loads it back and keeps an accessor
// per track, plus the same keys as arrays; keyValue feeds both copies. Each benchmark then walks
// the frames in order, asks SChannels::timeOf for a track's time and writes one float per float
// channel or five per texture. A key formula, channel or default changed on one side needs the
// same change on the other.
constexpr int Floats = 1000;
constexpr int Textures = 100;
constexpr int Keys = 32;
constexpr int Frames = 60;
constexpr std::int32_t KeySpacing = 100;

float keyValue(int track, int key, int channel)
{
    // Lies between 0 and 1.99 and depends on the arguments alone, so the database and the arrays
    // get equal keys: track 2, key 3, channel 1 gives (62 + 51 + 7) % 200 = 120, or 1.2.
    return static_cast<float>((track * 31 + key * 17 + channel * 7) % 200) * 0.01f;
}

struct SChannels
{
    SChannels()
    {
        SceneDatabaseBuilder b;
        std::vector<STrackRecords> floatRecords, textureRecords;
        for (int t = 0; t < Floats; ++t) {
            STrackSpec spec;
            spec.kind = 59;
            spec.elements = 1;
            for (int k = 0; k < Keys; ++k) {
                spec.times.push_back(k * KeySpacing);
                spec.values.push_back(keyValue(t, k, 0));
            }
            floatRecords.push_back(addTrack(b, spec));
        }
        for (int t = 0; t < Textures; ++t) {
            // Rotation on channel 0, offsetU and scaleV on channels of their own.
            STrackSpec spec;
            spec.kind = 112;
            spec.elements = 1;
            // Five values per texture; the peer loop writes the unkeyed ones, out[1] and out[3],
            // as the 0 and 1 given here.
            spec.defaults = {0.f, 0.f, 0.f, 1.f, 1.f};
            SChannelSpec offset, scale;
            offset.kind = 110;
            scale.kind = 114;
            // Each channel carries its own copy of the key times, and the peer loop likewise makes
            // three searches per texture.
            for (int k = 0; k < Keys; ++k) {
                spec.times.push_back(k * KeySpacing);
                spec.values.push_back(keyValue(t, k, 0) * 90.f);
                offset.times.push_back(k * KeySpacing);
                offset.values.push_back(keyValue(t, k, 1));
                scale.times.push_back(k * KeySpacing);
                scale.values.push_back(1.f + keyValue(t, k, 2));
            }
            spec.channels = {offset, scale};
            textureRecords.push_back(addTrack(b, spec));
        }
        bytes = b.build();
        BytesReader reader(bytes);
        file.load(reader, nullptr);
        // Reads from the file's root, so it can be used only after load.
        auto accessor = [&](const STrackRecords& r) {
            collada::SAnimationAccessor a;
            a.animation = file.getRoot().advance(r.animation, 32);
            a.keyData = file.getRoot().advance(r.keyData, 8);
            return a;
        };
        for (const STrackRecords& r : floatRecords)
            floatAccessors.push_back(accessor(r));
        for (const STrackRecords& r : textureRecords)
            textureAccessors.push_back(accessor(r));

        // The same keys as plain arrays for the peer loop.
        for (int k = 0; k < Keys; ++k)
            times.push_back(k * KeySpacing);
        for (int t = 0; t < Floats; ++t)
            for (int k = 0; k < Keys; ++k)
                floatValues.push_back(keyValue(t, k, 0));
        // Laid out by texture, then channel, then key: channel c of texture t starts at Keys * (3
        // * t + c), so channel 1 of texture 2 starts at 224. The factor 90 and the added 1 repeat
        // those in the track specs above.
        for (int t = 0; t < Textures; ++t)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < Keys; ++k)
                    textureValues.push_back(c == 0 ? keyValue(t, k, 0) * 90.f
                                                   : c == 1 ? keyValue(t, k, 1) : 1.f + keyValue(t, k, 2));
    }

    // Each track starts at its own phase and advances one 30 Hz frame at a time.
    static float timeOf(int track, int frame)
    {
        // Phases run from 0 to 1499 and frame 59 adds about 1966.7, so some tracks pass the last
        // key at 3100: track 923 starts at 1499 and is beyond it from frame 49 on.
        return static_cast<float>((track * 13) % 1500) + static_cast<float>(frame) * 33.333332f;
    }

    Bytes bytes;
    res::File file;
    std::vector<collada::SAnimationAccessor> floatAccessors, textureAccessors;
    std::vector<std::int32_t> times;
    std::vector<float> floatValues, textureValues;
};

SChannels& channels()
{
    // Built once, on the first call, and shared by both benchmarks outside their timed loops.
    static SChannels instance;
    return instance;
}

void BM_ChannelTracks60Frames(benchmark::State& state)
{
    state.SetLabel("peer=BM_PlainChannelArrays60Frames");
    SChannels& s = channels();
    // Looked up from the first accessor and used for all the floats, then likewise for the
    // textures, so each group must keep to a single kind.
    const collada::IAnimationTrackEx* floatTrack = collada::getAnimationTrackEx(s.floatAccessors[0].animation);
    const collada::IAnimationTrackEx* textureTrack = collada::getAnimationTrackEx(s.textureAccessors[0].animation);
    // Floats come first, then texture t at Floats + t. The hints outlive an iteration, so frame 0
    // of the next one starts with whatever they hold after frame 59.
    std::vector<std::int32_t> hints(Floats + Textures, 0);
    std::vector<float> floatOut(Floats);
    std::vector<float> textureOut(5 * Textures);
    for (auto _ : state) {
        for (int f = 0; f < Frames; ++f) {
            for (int t = 0; t < Floats; ++t)
                floatTrack->getValueAtTimeFromHint(s.floatAccessors[t], SChannels::timeOf(t, f), &floatOut[t],
                                                   &hints[t], 1);
            for (int t = 0; t < Textures; ++t)
                textureTrack->getValueAtTimeFromHint(s.textureAccessors[t], SChannels::timeOf(t, f),
                                                     &textureOut[5 * t], &hints[Floats + t], 1);
        }
        // Nothing else reads the outputs; this keeps the compiler from treating the stores as
        // dead.
        benchmark::DoNotOptimize(floatOut.data());
        benchmark::DoNotOptimize(textureOut.data());
    }
    // A texture counts as one item though three of its values are keyed: 60 * 1,100 = 66,000 items
    // an iteration.
    state.SetItemsProcessed(state.iterations() * Frames * (Floats + Textures));
}
BENCHMARK(BM_ChannelTracks60Frames);

// The last key at or before time, then the lerp towards the next one.
float plainValue(const std::vector<std::int32_t>& times, const float* values, float time)
{
    // Finds the first key after time; the one before it starts the lerp. Time 250 stops at key 3
    // (300), so i is 2 and f is 0.5. The comparator takes the float first because upper_bound
    // passes the searched value before the element.
    const auto it = std::upper_bound(times.begin(), times.end(), time,
                                     [](float t, std::int32_t key) { return t < static_cast<float>(key); });
    // A time before the first key has no earlier one, so i is 0 and the clamp on f below brings
    // the result to values[0].
    const std::size_t i = it == times.begin() ? 0 : static_cast<std::size_t>(it - times.begin()) - 1;
    // At or past the last key the value is held: time 3200 gives i = 31 and returns values[31].
    // Leaving here also keeps times[i + 1] in range.
    if (i + 1 >= times.size())
        return values[i];
    const float k0 = static_cast<float>(times[i]);
    const float f = std::min(1.f, std::max(0.f, (time - k0) / (static_cast<float>(times[i + 1]) - k0)));
    return values[i] + (values[i + 1] - values[i]) * f;
}

void BM_PlainChannelArrays60Frames(benchmark::State& state)
{
    SChannels& s = channels();
    std::vector<float> floatOut(Floats);
    std::vector<float> textureOut(5 * Textures);
    for (auto _ : state) {
        for (int f = 0; f < Frames; ++f) {
            // plainValue takes the key count from times, so the pointer must have that many values
            // behind it.
            for (int t = 0; t < Floats; ++t)
                floatOut[t] = plainValue(s.times, &s.floatValues[Keys * t], SChannels::timeOf(t, f));
            for (int t = 0; t < Textures; ++t) {
                const float time = SChannels::timeOf(t, f);
                float* out = &textureOut[5 * t];
                // Channels are stored as rotation, offsetU, scaleV but go to slots 2, 0 and 4,
                // hence 3 * t + 1 for the first slot.
                out[0] = plainValue(s.times, &s.textureValues[Keys * (3 * t + 1)], time);
                out[1] = 0.f;
                out[2] = plainValue(s.times, &s.textureValues[Keys * (3 * t)], time);
                out[3] = 1.f;
                out[4] = plainValue(s.times, &s.textureValues[Keys * (3 * t + 2)], time);
            }
        }
        benchmark::DoNotOptimize(floatOut.data());
        benchmark::DoNotOptimize(textureOut.data());
    }
    // The same count as in BM_ChannelTracks60Frames, so the item rates compare directly.
    state.SetItemsProcessed(state.iterations() * Frames * (Floats + Textures));
}
BENCHMARK(BM_PlainChannelArrays60Frames);

} // namespace
