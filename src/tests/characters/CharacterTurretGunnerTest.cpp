#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "records/Turret.h"
#include "shell/Application.h"
#include "weapons/Turret.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"

namespace {

using vector3df = zanith::core::vector3df;

constexpr float kGunnerDegree = 0.017453292f;

// A soldier at a turret with a 30-degree yaw limit whose base looks along
// yaw 0, its gun at (1000, 0, 1000); and the player with a turret weapon.
class TurretGunner : public ::testing::Test
{
protected:
    TurretGunner() : filters(false)
    {
        soldier = level.AddCharacter("Soldier", 2, {1000, 0, 900});
        enemy = level.AddCharacter("Enemy", 1, {0, 0, 0});
        player = level.AddPlayer({-500, 0, 0});
        base = gametest::MakePooledObject("TurretBase", 0, nullptr, &level.world);
        for (Character* c : {soldier, player}) {
            guns.push_back(gametest::MakeTurret("Gun", {0, 0, 30, 0, 0, 0, 0}, 100, c, &level.world));
            Turret* gun = guns.back().get();
            gun->m_position = {1000, 0, 1000};
            c->turretWeapon = gun;
        }
        soldier->mountedTurret = base.get();
        soldier->mountedOnTurret = 1;
    }

    gametest::LogFilterScope filters;
    gametest::CombatLevel level;
    Character* soldier = nullptr;
    Character* enemy = nullptr;
    Character* player = nullptr;
    std::unique_ptr<GameObject> base;
    std::vector<std::unique_ptr<Turret>> guns;
};

TEST_F(TurretGunner, TheGunTurnsTowardTheTargetWithinItsLimit)
{
    struct Case
    {
        float side; // degrees of the target from the base's yaw
        float yaw;  // degrees the gun turns to
        std::uint8_t settled;
    };
    struct Base
    {
        float yaw; // degrees
        Case cases[4];
    };
    // Across the half turn the limit is measured the short way round.
    const Base bases[] = {
        {0, {{90, 30, 0}, {35, 30, 1}, {-20, -20, 1}, {-60, -30, 0}}},
        {170, {{20, 20, 1}, {50, 30, 0}, {-10, -10, 1}, {40, 30, 1}}},
    };
    Turret* gun = guns[0].get();
    for (const Base& b : bases) {
        for (const Case& c : b.cases) {
            SCOPED_TRACE(std::to_string(b.yaw) + " " + std::to_string(c.side));
            base->m_rotation.Y = b.yaw * kGunnerDegree;
            // The yaw of a direction is atan2(z, x) less a quarter turn.
            const float a = (b.yaw + c.side) * kGunnerDegree + Turret::kPi / 2.0f;
            enemy->m_position = gun->m_position + vector3df(std::cos(a), 0.0f, std::sin(a)) * 400.0f;
            soldier->target = enemy;
            soldier->Update(16);
            EXPECT_NEAR(Application::GetAngleDelta(b.yaw * kGunnerDegree + c.yaw * kGunnerDegree, gun->m_rotation.Y),
                        0.0f, 1e-4f);
            EXPECT_EQ(soldier->turretAimSettled, c.settled);
            const float y = gun->m_rotation.Y;
            EXPECT_NEAR(soldier->m_position.X, 1000 + 105 * std::sin(y), 1e-2f);
            EXPECT_NEAR(soldier->m_position.Z, 1000 - 105 * std::cos(y), 1e-2f);
            EXPECT_NEAR(soldier->m_rotation.Y, y, 1e-4f);
        }
    }
}

TEST_F(TurretGunner, ALeftTurretCoolsUntilColdOrTaken)
{
    Turret* gun = guns[1].get();
    gun->m_heat = 0.5f;
    gun->m_timeSinceShot = 1000;
    gun->SetClipAmmo(50);
    player->previousMountedTurret = base.get();
    // A weapon in hand: the player does not man its turret weapon.
    player->availableWeaponCount = 1;
    player->Update(100);
    EXPECT_NEAR(gun->m_heat, 0.5f - 100 * 0.0004f, 1e-5f);
    EXPECT_EQ(player->previousMountedTurret, base.get());

    // Someone else on it: the player lets it go.
    base->m_user = soldier;
    player->Update(100);
    EXPECT_EQ(player->previousMountedTurret, nullptr);

    // Cold: let go as well.
    base->m_user = nullptr;
    gun->m_heat = 0.0f;
    player->previousMountedTurret = base.get();
    player->Update(100);
    EXPECT_EQ(player->previousMountedTurret, nullptr);
}

} // namespace
