// A soldier's full cover search (Character::ChooseCoverZone over 200 zones
// with 16 enemies, its AI controller planning over a flat floor where every
// path is straight, the frames' search budget reset between steps) beside a
// plain loop doing the same squared distances, placement table and path
// segment tests over arrays of points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "ai/AIController.h"
#include "objects/CoverZone.h"
#include "records/Character.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitNavigation.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kZones = 200;
constexpr std::int32_t kEnemies = 16;
constexpr float kAttack = 1000.0f;
constexpr float kAwareness = 2000.0f;
constexpr float kSearchRange = 3000.0f;

vector3df ZonePosition(std::int32_t i)
{
    const float angle = 0.61f * static_cast<float>(i);
    const float distance = 300.0f + 10.0f * static_cast<float>(i);
    return {distance * std::cos(angle), 0.0f, distance * std::sin(angle)};
}

vector3df EnemyPosition(std::int32_t i)
{
    const float angle = 0.39f * static_cast<float>(i);
    return {3500.0f * std::cos(angle), 0.0f, 3500.0f * std::sin(angle)};
}

// The soldier at the origin, the zones on a spiral out to 2,300 units over
// the floor, the enemies on a ring at 3,500.
struct CoverField
{
    CoverField()
    {
        floor.AddSquare(-2500, -2500, 2500, 2500, 0);
        floor.Finish();
        level.world.m_pathFinding = &floor.search;
        soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        Structs::Character* record = soldier->GetCharacterRecord();
        record->words[Structs::Character::kAttackRange] = static_cast<std::int32_t>(kAttack);
        record->words[26] = static_cast<std::int32_t>(kAwareness);
        record->words[54] = static_cast<std::int32_t>(kSearchRange);
        controller = std::make_unique<AIController>(soldier);
        soldier->aiController = controller.get();
        for (std::int32_t i = 0; i < kEnemies; ++i)
            level.AddCharacter("Enemy", 1, EnemyPosition(i));
        for (std::int32_t i = 0; i < kZones; ++i) {
            gametest::BasicFields basic;
            basic.name = "Cover";
            auto zone = std::make_unique<CoverZone>(
                GameObject::kTypeCoverZone,
                gametest::ReadObjectRecord(gametest::BuildCoverZoneRecord({}, basic)).release(), nullptr,
                &level.world);
            zone->m_initialFlags = zone->m_flags = zone->m_record->flags;
            zone->Load(nullptr);
            zone->m_position = ZonePosition(i);
            zone->Init();
            level.Join(std::move(zone));
        }
        level.world.CollectCoverZones();
    }
    ~CoverField()
    {
        soldier->aiController = nullptr;
        level.world.m_pathFinding = nullptr;
    }

    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    std::unique_ptr<AIController> controller;
    Character* soldier = nullptr;
};

CoverField& Field()
{
    static CoverField field;
    return field;
}

void Search(benchmark::State& state)
{
    CoverField& field = Field();
    Character* soldier = field.soldier;
    for (auto _ : state) {
        if (soldier->coverZone)
            soldier->coverZone->RemoveOccupant(soldier);
        soldier->coverZone = soldier->previousCoverZone = nullptr;
        soldier->SetLinkedObject(nullptr);
        soldier->coverScanIndex = 0;
        // A step plans at most 50 paths a frame: the search goes on over
        // as many frames as it takes.
        do {
            field.floor.search.Update(0);
            soldier->ChooseCoverZone();
        } while (soldier->coverScanIndex != 0);
        benchmark::DoNotOptimize(soldier->coverZone);
    }
    state.counters["candidates"] = soldier->coverCandidateCount;
}

float DistanceSq(const vector3df& a, const vector3df& b)
{
    return a.getDistanceFromSQ(b);
}

// The same tests on plain arrays: height and range, the placement table
// against each enemy, the safe-path bound and the segment from the soldier
// to each zone against each enemy, up to 64 candidates, and the nearest.
void PlainLoop(benchmark::State& state)
{
    std::vector<vector3df> zones;
    std::vector<vector3df> enemies;
    for (std::int32_t i = 0; i < kZones; ++i)
        zones.push_back(ZonePosition(i));
    for (std::int32_t i = 0; i < kEnemies; ++i)
        enemies.push_back(EnemyPosition(i));
    const vector3df soldier(0, 0, 0);
    const float attack = kAttack * kAttack;
    const float engage = (kAwareness * 1.3f) * (kAwareness * 1.3f);
    const float range = kSearchRange * kSearchRange;
    std::int32_t candidates = 0;
    for (auto _ : state) {
        candidates = 0;
        std::int32_t best = -1;
        float bestLength = 0.0f;
        for (std::int32_t z = 0; z < kZones; ++z) {
            const vector3df& zone = zones[static_cast<std::size_t>(z)];
            if (std::fabs(zone.Y - soldier.Y) > 600.0f || DistanceSq(zone, soldier) > range)
                continue;
            bool counted = false;
            bool refused = false;
            for (const vector3df& enemy : enemies) {
                const float dZ = DistanceSq(zone, enemy);
                const float dC = DistanceSq(soldier, enemy);
                if (dC < attack)
                    refused = dZ > engage || (dZ < attack && dZ < dC);
                else if (dZ < attack)
                    refused = true;
                counted = counted || dC < attack || dZ < engage || dZ < dC;
                if (refused)
                    break;
            }
            if (refused || !counted)
                continue;
            float bound = 250000.0f;
            for (const vector3df& enemy : enemies)
                bound = std::fmin(bound, 0.8f * DistanceSq(soldier, enemy));
            bool safe = true;
            const vector3df d = zone - soldier;
            for (const vector3df& enemy : enemies) {
                float t = (enemy - soldier).dotProduct(d) / d.getLengthSQ();
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                if (DistanceSq(soldier + d * t, enemy) < bound) {
                    safe = false;
                    break;
                }
            }
            const float length = d.getLength();
            if (!safe || length * length >= 4.0f * range)
                continue;
            if (best < 0 || length < bestLength) {
                best = z;
                bestLength = length;
            }
            // The search holds at most 64 candidates and stops there too.
            if (++candidates == 64)
                break;
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["candidates"] = candidates;
}

const bool kRegistered = [] {
    const char* plain = "CoverSearch/plain_loop_200_zones_16_enemies";
    benchsupport::Register("CoverSearch/search_200_zones_16_enemies", Search, plain, nullptr,
                           benchmark::kMicrosecond);
    benchsupport::Register(plain, PlainLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
