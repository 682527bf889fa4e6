// The player's automaton as the content tool makes it, run on the combat
// level's player: the held trigger fires at the rifle's pace while the clip
// holds rounds, an empty clip fires nothing, the reload key's reload
// fills it from the reserve and ends, and a dead player's death menu opens
// once the death camera has fallen, in single player only.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "automat/StateAutomat.h"
#include "characters/Character.h"
#include "level/SceneRoom.h"
#include "makecontent/LevelObjects.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kAutomaton = 1;
constexpr std::int32_t kFireInterval = 100;
constexpr std::int32_t kClip = 3;
constexpr std::int32_t kReserve = 10;

class PlayerAutomaton : public ::testing::Test
{
protected:
    PlayerAutomaton()
    {
        resources.Set(kAutomaton, ::PlayerAutomaton(kFireInterval));
        resources.Mount();
        SceneRoom* room = level.rooms.AddRoom({-8000, -8000, -8000}, {8000, 8000, 8000});
        level.rooms.SetCamera({0, 0, 0}, room);
        player = level.AddPlayer({0, 0, 0});
        gun = gametest::MakeWeapon("Rifle", {}, player, &level.world);
        Structs::Weapon& record = gun->GetWeaponDescriptor();
        record.pelletCount = 1;
        record.clipCapacity = kClip;
        record.ammoType = 0;
        gun->SetClipAmmo(kClip);
        gametest::HandWeapon(player, gun.get());
        player->SetReserveAmmo(0, kReserve);
        level.AimHud(player);
        player->m_automaton = new StateAutomat(player, nullptr);
        player->m_automaton->InitFromResource(kAutomaton);
        player->m_automaton->Restart();
    }

    // The automaton's frames of 20 ms over the given time.
    void Run(std::int32_t ms)
    {
        gametest::ScriptedDraws draws;
        for (std::int32_t t = 0; t < ms; t += 20)
            player->m_automaton->Update(20);
    }
    bool InState(std::int32_t index) const
    {
        return player->m_automaton->GetCurrentState() == player->m_automaton->GetState(index);
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    gametest::LevelResources resources;
    Character* player = nullptr;
    std::unique_ptr<Weapon> gun;
};

TEST_F(PlayerAutomaton, AnEmptyClipFiresNothingUntilTheReloadFillsItFromTheReserve)
{
    player->PullTrigger();
    Run(20 * kFireInterval);
    EXPECT_EQ(0, gun->GetClipAmmo()) << "every round fired, none below empty";
    EXPECT_EQ(kReserve, player->GetReserveAmmo(0));
    EXPECT_TRUE(InState(0)) << "back to ready with the trigger still held";

    // The reload key's reload: the clip fills after the reload's time, from
    // the reserve, and the reload ends.
    player->ReleaseTrigger();
    ASSERT_TRUE(player->StartReload());
    Run(100);
    EXPECT_EQ(0, gun->GetClipAmmo()) << "not before the reload's time";
    Run(1000);
    EXPECT_EQ(kClip, gun->GetClipAmmo());
    EXPECT_EQ(kReserve - kClip, player->GetReserveAmmo(0));
    EXPECT_FALSE(player->IsPendingAction(Character::kActionReload));
    EXPECT_TRUE(InState(0));

    // Firing again takes the refilled rounds.
    player->PullTrigger();
    Run(20 * kFireInterval);
    EXPECT_EQ(0, gun->GetClipAmmo());
}

TEST_F(PlayerAutomaton, AReloadCalledOffFillsNothing)
{
    gun->SetClipAmmo(1);
    ASSERT_TRUE(player->StartReload());
    Run(100);
    player->EndPendingAction(Character::kActionReload);
    Run(1000);
    EXPECT_EQ(1, gun->GetClipAmmo());
    EXPECT_EQ(kReserve, player->GetReserveAmmo(0));
    EXPECT_TRUE(InState(0));
}

// The death menu's action marks the mission failed: two seconds after the
// player's death in single player, never in a match.
TEST_F(PlayerAutomaton, ADeadPlayerOpensTheDeathMenuOnceTheCameraHasFallenOutsideAMatch)
{
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "a match" : "single player");
        level.world.m_missionFailed = false;
        level.world.m_isMultiplayer = match;
        player->health = player->GetMaxHealth(false);
        player->m_automaton->Restart();
        Run(100);
        player->DamageHealth(nullptr, player->health, 0, false);
        ASSERT_LE(player->health, 0.0f);
        Run(1500);
        EXPECT_FALSE(level.world.m_missionFailed) << "not while the camera falls";
        Run(1000);
        EXPECT_EQ(!match, level.world.m_missionFailed);
    }
    level.world.m_isMultiplayer = false;
}

} // namespace
