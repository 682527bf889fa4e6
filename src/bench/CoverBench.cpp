// One frame of 200 ambient sounds' ring tests (AmbientSound::Update) beside a
// plain loop of the same squared distances and ring comparisons that starts
// and stops no sound; and 48 characters choosing a cover position in each of
// 100 zones (CoverZone::ChooseCoverPosition) beside the same pairs' squared
// distance and angle computed directly, with no slot chosen. Both references
// do less than the case: self-checks (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "characters/Character.h"
#include "objects/AmbientSound.h"
#include "objects/CoverZone.h"
#include "random/GameRandom.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitSound.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kSounds = 200;
constexpr std::int32_t kZones = 100;
constexpr std::int32_t kCharacters = 48;

// 200 sounds on a 20 x 10 grid 100 units apart, rings of 2 to 8 units; the
// listener stands in the middle, so some play and some do not.
struct SoundLevel
{
    SoundLevel()
    {
        world.m_tickCount = AmbientSound::kSettleUpdates;
        gametest::AmbientSoundFields fields;
        fields.innerRadius = 200;
        fields.outerRadius = 800;
        for (std::int32_t i = 0; i < kSounds; ++i) {
            const vector3df at(100.0f * static_cast<float>(i % 20), 0.0f, 100.0f * static_cast<float>(i / 20));
            sounds.push_back(gametest::MakeAmbientSound(fields, &world, at));
        }
        listener.Place(10.0f, 0.0f, 5.0f);
        for (auto& sound : sounds)
            sound->Update(16);
    }

    gametest::ListenerScope listener;
    World world;
    std::vector<std::unique_ptr<AmbientSound>> sounds;
};

SoundLevel& Sounds()
{
    static SoundLevel level;
    return level;
}

void AmbientUpdate(benchmark::State& state)
{
    SoundLevel& level = Sounds();
    for (auto _ : state)
        for (auto& sound : level.sounds)
            sound->Update(16);
}

void PlainRingLoop(benchmark::State& state)
{
    SoundLevel& level = Sounds();
    std::vector<vector3df> positions;
    for (auto& sound : level.sounds)
        positions.push_back(sound->GetPosition());
    std::vector<char> inside(positions.size());
    const float listener[3] = {10.0f, 0.0f, 5.0f};
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const float dx = listener[0] - positions[i].X * 0.01f;
            const float dy = listener[1] - positions[i].Y * 0.01f;
            const float dz = listener[2] - positions[i].Z * 0.01f;
            const float d = std::trunc(dx * dx + dy * dy + dz * dz);
            inside[i] = d >= 4.0f && d <= 64.0f;
        }
        benchmark::DoNotOptimize(inside.data());
    }
}

// 100 zones of one and three slots, kinds 1 and 3, on the navigation floor;
// 48 characters around them, each in the first slot of the zones of three
// (the slots are not exclusive here: only the choice is measured).
struct CoverLevelBench
{
    CoverLevelBench()
    {
        GameRandom::Seed(3);
        for (std::int32_t i = 0; i < kZones; ++i) {
            gametest::CoverZoneFields fields;
            fields.kind = i % 2 == 0 ? 1 : 3;
            const vector3df at(100.0f + 80.0f * static_cast<float>(i % 10), 50.0f,
                               100.0f + 80.0f * static_cast<float>(i / 10));
            zones.push_back(level.AddZone(fields, at, i % 3 == 0 ? 375.0f : 100.0f, 0.3f * static_cast<float>(i)));
        }
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            characters.push_back(gametest::MakeCharacter("Guard", 2));
            const float angle = 0.13f * static_cast<float>(i);
            characters.back()->m_position = {500.0f + 700.0f * std::cos(angle), 0.0f, 500.0f + 700.0f * std::sin(angle)};
        }
    }

    gametest::CoverLevel level;
    std::vector<CoverZone*> zones;
    std::vector<std::unique_ptr<Character>> characters;
};

CoverLevelBench& Cover()
{
    static CoverLevelBench level;
    return level;
}

void ChooseCover(benchmark::State& state)
{
    CoverLevelBench& level = Cover();
    for (auto _ : state)
        for (auto& character : level.characters)
            for (CoverZone* zone : level.zones) {
                if (zone->m_slotCount > 1)
                    zone->m_slots[0] = character.get();
                benchmark::DoNotOptimize(zone->ChooseCoverPosition(character.get()));
            }
}

void PlainDistanceAndAngle(benchmark::State& state)
{
    CoverLevelBench& level = Cover();
    for (auto _ : state)
        for (auto& character : level.characters)
            for (CoverZone* zone : level.zones) {
                const vector3df d = zone->GetPosition() - character->GetPosition();
                const float distanceSq = d.getLengthSQ();
                const float angle = std::atan2(-d.Z, -d.X) - zone->GetRotation().Y;
                benchmark::DoNotOptimize(distanceSq < 90000.0f ? -1 : static_cast<std::int32_t>(angle));
            }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Cover/AmbientSound_Update_200", AmbientUpdate, "Cover/squared_distance_loop_200", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Cover/squared_distance_loop_200", PlainRingLoop, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Cover/ChooseCoverPosition_48x100", ChooseCover, "Cover/distance_and_angle_48x100",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Cover/distance_and_angle_48x100", PlainDistanceAndAngle, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
