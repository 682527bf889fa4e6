// One frame of the sound manager (SoundManagerTymp::Update) with 200
// registered ambient sounds of which five play, 50 emitters that follow scene
// nodes and 20 queued events not yet due, over the silent audio engine,
// beside a loop that only computes the same 200 squared distances to the
// listener and partially sorts them for the five nearest (what the
// frame costs over the distance work it stands for).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "objects/AmbientSound.h"
#include "support/LevelKitSound.h"
#include "support/SoundTableKit.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kAmbient = 200;
constexpr std::int32_t kFollowed = 50;
constexpr std::int32_t kDelayed = 20;

// Sounds on a 20 x 10 grid 300 units apart in seven priority keys, the
// listener in the middle.
struct SoundFrame
{
    SoundFrame()
    {
        std::vector<gametest::TableSound> sounds(2);
        gametest::TableEvent late;
        late.members = {1};
        // Never due while the benchmark runs.
        late.delay = 1 << 30;
        kit.Start(sounds, {late});
        SoundManagerTymp& sound = *kit.manager;
        kit.Engine()->SetListenerPosition(30.0f, 0.0f, 15.0f);
        gametest::AmbientSoundFields fields;
        fields.soundId = 0;
        fields.outerRadius = 20000;
        for (std::int32_t i = 0; i < kAmbient; ++i) {
            fields.priority = i % 7;
            const vector3df at(300.0f * static_cast<float>(i % 20), 0.0f, 300.0f * static_cast<float>(i / 20));
            ambient.push_back(gametest::MakeAmbientSound(fields, &world, at));
            positions.push_back(at);
            sound.AddAmbientSound(ambient.back().get());
        }
        for (std::int32_t i = 0; i < kFollowed; ++i) {
            nodes.emplace_back(new zanith::scene::CEmptySceneNode(-1));
            nodes.back()->setPosition(vector3df(100.0f * static_cast<float>(i), 0.0f, 0.0f));
            nodes.back()->updateAbsolutePosition();
            sound.PlaySoundEx(1, nullptr, true, 1.0f, 1.0f, 0, false, nullptr, 0, -1.0f, -1.0f, nodes.back().get(), -1,
                              nullptr);
        }
        for (std::int32_t i = 0; i < kDelayed; ++i)
            sound.PlayEvent(2, nullptr, false);
        // The first frame stops the surplus; from then on five play.
        sound.Update(16);
    }
    ~SoundFrame() { kit.manager->RemoveAllAmbientSounds(); }

    World world;
    gametest::SoundTableKit kit;
    std::vector<std::unique_ptr<AmbientSound>> ambient;
    std::vector<zanith::scene::ISceneNode::Ptr> nodes;
    std::vector<vector3df> positions;
};

SoundFrame& Frame()
{
    static SoundFrame frame;
    return frame;
}

void ManagerUpdate(benchmark::State& state)
{
    SoundManagerTymp& sound = *Frame().kit.manager;
    for (auto _ : state)
        sound.Update(16);
    if (sound.GetFollowedEmitters().size() != kFollowed || sound.GetDelayedEvents().size() != kDelayed)
        state.SkipWithError("the frame lost followed emitters or queued events");
}

void DistanceLoop(benchmark::State& state)
{
    const std::vector<vector3df>& positions = Frame().positions;
    std::vector<float> distances(positions.size());
    const float listener[3] = {30.0f, 0.0f, 15.0f};
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const float dx = positions[i].X * 0.01f - listener[0];
            const float dy = positions[i].Y * 0.01f - listener[1];
            const float dz = positions[i].Z * 0.01f - listener[2];
            distances[i] = dx * dx + dy * dy + dz * dz;
        }
        std::partial_sort(distances.begin(), distances.begin() + 5, distances.end());
        benchmark::DoNotOptimize(distances.data());
    }
}

const bool kRegistered = [] {
    // The distance loop is only part of the frame's work: a self-check.
    benchsupport::RegisterCheck("Sound/Update_200_ambient_50_followed_20_delayed", ManagerUpdate,
                                "Sound/squared_distances_partial_sort_200", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Sound/squared_distances_partial_sort_200", DistanceLoop, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
