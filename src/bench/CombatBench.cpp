// One explosion among 64 characters (GameObject::ApplyAreaDamage: the
// physics push and notification, every character's reach, fall-off and
// damage). The reference is a plain loop of the same squared distances and
// fall-off amounts over the same characters, with no push, notification or
// damage applied: a self-check (both times, no ratio). And one 8-pellet
// shot of the player with 5 characters under every pellet's reticle point
// (Character::FireWeapon with its rays, each pellet resolved on screen by
// the level's HUD), beside a plain loop of the same damage arithmetic.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitWeapons.h"
#include "weapons/Weapon.h"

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
        level.AddPlayer({0, 0, 20000});
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            const float angle = 0.37f * static_cast<float>(i);
            const float distance = 100.0f + 25.0f * static_cast<float>(i);
            characters.push_back(level.AddCharacter("Guard", 1 + i % 2,
                                                    {distance * std::cos(angle), 0.0f, distance * std::sin(angle)}));
        }
        bomb = level.AddKind<GameObject>("Bomb", 0, 0, {});
    }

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

constexpr std::int32_t kPellets = 8;
constexpr std::int32_t kTargets = Hud::kReticleHitCount;
constexpr std::int32_t kFixedOne = 65536;

// The player with an 8-pellet gun (head zone x2, body x1, no penetration
// threshold) and five enemies in a row ahead, each with 10% body armour,
// seen by the HUD under its reticle with their bodies on the screen centre;
// every pellet lands on all five bodies.
struct ShotLevel
{
    ShotLevel()
    {
        player = level.AddPlayer({0, 0, 0});
        gametest::WeaponRecordFields fields;
        fields.hitZoneFactors = {2 * kFixedOne, kFixedOne};
        gun = gametest::MakeWeapon("Gun", fields, player, &level.world);
        Structs::Weapon& record = gun->GetWeaponDescriptor();
        record.damage = 10;
        record.pelletCount = kPellets;
        record.falloffStart = 100000;
        record.rearHitPercent = 100;
        record.effectInterval = 1;
        gametest::HandWeapon(player, gun.get());
        level.AimHud(player);
        for (std::int32_t i = 0; i < kTargets; ++i) {
            gametest::CharacterFields enemyFields;
            enemyFields.words[Structs::Character::kFaction] = 2;
            enemyFields.list13 = {0, 10 * kFixedOne};
            gametest::TargetDouble* enemy =
                level.AddZoneTarget("Enemy", {0, 0, 500.0f + 100.0f * static_cast<float>(i)}, enemyFields);
            level.SeeUnderReticle(enemy, 1);
            enemies.push_back(enemy);
        }
    }

    gametest::CombatLevel level;
    Character* player = nullptr;
    std::unique_ptr<Weapon> gun;
    std::vector<Character*> enemies;
};

ShotLevel& Shot()
{
    static ShotLevel level;
    return level;
}

void PelletShot(benchmark::State& state)
{
    ShotLevel& shot = Shot();
    for (auto _ : state) {
        for (Character* enemy : shot.enemies)
            enemy->health = 1.0e9f;
        shot.player->FireWeapon(-1, false);
        benchmark::ClobberMemory();
    }
}

// The damage of the same shot: per pellet, every target's zone factor,
// distance and rear factors and the pierce its armour leaves, summed into
// one slot per target.
void PlainPelletLoop(benchmark::State& state)
{
    std::vector<float> factor(kTargets, 1.0f), armour(kTargets, 10.0f), health(kTargets, 1.0e9f);
    for (auto _ : state) {
        float damage[kTargets] = {};
        bool open[kTargets] = {};
        for (std::int32_t k = 0; k < kPellets; ++k) {
            float pierce = 1.0f;
            for (std::int32_t i = 0; i < kTargets; ++i) {
                const float dmg = 10.0f * factor[static_cast<std::size_t>(i)] * 1.0f * 1.0f * pierce;
                if (!open[i]) {
                    pierce *= 1.0f - 0.01f * armour[static_cast<std::size_t>(i)];
                    open[i] = true;
                }
                damage[i] += dmg;
            }
        }
        for (std::int32_t i = 0; i < kTargets; ++i)
            health[static_cast<std::size_t>(i)] -= damage[i];
        benchmark::DoNotOptimize(health.data());
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    // The plain loop does only the pellets' damage arithmetic, none of the
    // shot's ray casts, events and records: a reference, not a peer.
    benchsupport::RegisterCheck("Combat/FireWeapon_8_pellets_5_targets", PelletShot, "Combat/pellet_damage_loop",
                                nullptr, benchmark::kMicrosecond);
    benchsupport::Register("Combat/pellet_damage_loop", PlainPelletLoop, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Combat/ApplyAreaDamage_64", AreaDamage, "Combat/falloff_loop_64", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Combat/falloff_loop_64", PlainFallOffLoop, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
