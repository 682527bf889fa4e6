// One explosion among 64 characters (GameObject::ApplyAreaDamage: the
// physics push and notification, every character's reach, fall-off and
// damage). The reference is a plain loop of the same squared distances and
// fall-off amounts over the same characters, with no push, notification or
// damage applied: a self-check (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "RegisterCase.h"
#include "standin/CallLog.h"
#include "support/LevelKitCombat.h"

namespace {

using zanith::core::vector3df;

constexpr std::int32_t kCharacters = 64;
constexpr std::int32_t kDamage = 100;
constexpr std::int32_t kRadius = 500;

// 64 characters of both factions on rings 100 to 1,600 units from the
// blast, a quarter of them in reach; the player far away.
struct BlastLevel
{
    BlastLevel()
    {
        CallLog::SetRecording(false);
        level.AddPlayer({0, 0, 20000});
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            const float angle = 0.37f * static_cast<float>(i);
            const float distance = 100.0f + 25.0f * static_cast<float>(i);
            characters.push_back(level.AddCharacter("Guard", 1 + i % 2,
                                                    {distance * std::cos(angle), 0.0f, distance * std::sin(angle)}));
        }
        bomb = level.AddKind<GameObject>("Bomb", 0, 0, {});
    }
    ~BlastLevel() { CallLog::SetRecording(true); }

    gametest::CombatLevel level;
    std::vector<Character*> characters;
    GameObject* bomb = nullptr;
};

BlastLevel& Blast()
{
    static BlastLevel level;
    return level;
}

void AreaDamage(benchmark::State& state)
{
    BlastLevel& level = Blast();
    for (auto _ : state)
        level.bomb->ApplyAreaDamage(kDamage, kRadius, 0, true);
}

void PlainFallOffLoop(benchmark::State& state)
{
    BlastLevel& level = Blast();
    std::vector<std::int32_t> amounts(level.characters.size());
    const vector3df centre = level.bomb->GetPosition();
    for (auto _ : state) {
        for (std::size_t i = 0; i < level.characters.size(); ++i) {
            const float reach = 50.0f + static_cast<float>(kRadius);
            const float d2 = centre.getDistanceFromSQ(level.characters[i]->GetPosition());
            std::int32_t amount = 0;
            if (d2 < reach * reach) {
                const float d = std::sqrt(d2);
                amount = d / reach < 0.66f ? kDamage
                                            : static_cast<std::int32_t>(kDamage + kDamage * (d - 0.34f * reach) /
                                                                                      (0.34f * reach - reach));
            }
            amounts[i] = amount;
        }
        benchmark::DoNotOptimize(amounts.data());
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Combat/ApplyAreaDamage_64", AreaDamage, "Combat/falloff_loop_64", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Combat/falloff_loop_64", PlainFallOffLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
