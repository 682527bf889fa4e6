// The scored spawn choice of a multiplayer match: 256 spawn points and 12
// players (two teams of six spread over the level). The reference is a plain
// loop that finds, for every point, the nearest player, without the teams,
// the scores or the draw: a self-check (both times, no ratio).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "RegisterCase.h"
#include "random/GameRandom.h"
#include "support/LevelKitMatch.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kPoints = 256;
constexpr std::int32_t kPlayers = 12;

struct Level : gametest::MatchLevel
{
    Level() : MatchLevel(1)
    {
        // Continues from slot 2 * kTeamSize up to the twelfth player; the slot's parity picks the
        // team, so slot 10 joins team 0 and slot 11 team 1.
        for (std::int32_t slot = 2 * kTeamSize; slot < kPlayers; ++slot) {
            const std::int32_t team = slot % 2;
            Character* character = gametest::AddToLevel(
                world, gametest::MakeCharacter("P" + std::to_string(slot), team + 1, 0, GameObject::kTypeCharacter,
                                               nullptr, &world));
            character->m_team = team;
            character->m_lifeTime = 1;
            gametest::PutInSlot(sync, slot, character, team);
        }
        // Four players a row, 1500 apart in x and 2500 in z: slot 7 stands at (4500, 0, 2500),
        // inside the area the spawn points cover.
        for (std::int32_t slot = 0; slot < kPlayers; ++slot)
            sync.m_playerSlots[slot].player->m_position = {1500.0f * static_cast<float>(slot % 4), 0.0f,
                                                           2500.0f * static_cast<float>(slot / 4)};
        // A 16 x 16 grid with 400 between neighbours: point 37 is column 5, row 2, at (2000, 0,
        // 800). The last argument cycles through -1, 0 and 1.
        for (std::int32_t i = 0; i < kPoints; ++i)
            AddSpawnPoint("Spawn" + std::to_string(i),
                          {400.0f * static_cast<float>(i % 16), 0.0f, 400.0f * static_cast<float>(i / 16)}, 0x3ff,
                          i % 3 - 1);
        // The cast gives the braced list a single element type, which the loop needs to deduce it.
        for (GameObject* object : {static_cast<GameObject*>(bomb), sync.GetFlag(-1), sync.GetFlag(0), sync.GetFlag(1)})
            object->m_runtimeFlags |= GameObject::kRuntimeInactive;
        world.CollectCharacters();
    }
};

void Choose(benchmark::State& state)
{
    Level level;
    // A fixed seed starts each run from the same random sequence, so runs stay comparable.
    GameRandom::Seed(7);
    std::int32_t i = 0;
    for (auto _ : state) {
        // The spawning player rotates through all twelve slots, so the time is not that of one
        // position or team.
        Character* spawning = level.sync.m_playerSlots[i++ % kPlayers].player->AsCharacter();
        benchmark::DoNotOptimize(level.world.ChooseSpawnPoint(spawning, false));
    }
}

void NearestPlayers(benchmark::State& state)
{
    Level level;
    for (auto _ : state) {
        float farthest = 0.0f;
        for (std::int32_t p = 0; p < level.world.m_spawnPointCount; ++p) {
            // Starts above any squared distance on this map (below 1e8). Squares keep the order,
            // so no root is needed.
            float nearest = 1.0e30f;
            for (std::int32_t slot = 0; slot < kPlayers; ++slot)
                nearest = std::min(nearest, level.world.m_spawnPoints[p]->GetPosition().getDistanceFromSQ(
                                                level.sync.m_playerSlots[slot].player->GetPosition()));
            // Folding each point's result into one value keeps the compiler from dropping the
            // inner loop.
            farthest = std::max(farthest, nearest);
        }
        benchmark::DoNotOptimize(farthest);
    }
}

const bool kRegistered = [] {
    // The third argument repeats the name registered below; change both together.
    benchsupport::RegisterCheck("World/ChooseSpawnPoint_256_12", Choose, "World/NearestPlayers_256_12", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("World/NearestPlayers_256_12", NearestPlayers, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
