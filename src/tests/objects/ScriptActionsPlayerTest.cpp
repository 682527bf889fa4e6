#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "records/GameObjectBasic.h"
#include "records/GrenadeRackZone.h"
#include "support/CallLog.h"
#include "support/RecordingSoundManager.h"
#include "weapons/SpawnPoint.h"
#include "records/Weapon.h"
#include "weapons/TriggerZone.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponRack.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitMatch.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::CombatLevel;
using gametest::LoggedCalls;
using gametest::PooledObject;
using Calls = std::vector<std::string>;

// An object running actions, a guard as its target and the player with arms.
class PlayerActions : public ::testing::Test
{
protected:
    PlayerActions()
    {
        self = level.AddKind<PooledObject>("Self", 0, 0, {});
        guard = level.AddCharacter("Guard", 2, {});
        player = level.AddPlayer({});
        self->m_linkedObject = guard;
        CallLog::Clear();
    }

    void Run(std::int32_t action, std::int32_t argument = 0) { self->ExecuteScriptAction(action, argument); }
    template <typename T>
    T* AddRecordKind(const std::string& name, std::int32_t type)
    {
        return level.Join(gametest::MakeRecordKind<T>(name, type, nullptr, &level.world));
    }
    Calls Journal(const std::string& prefix)
    {
        Calls calls = LoggedCalls(prefix);
        CallLog::Clear();
        return calls;
    }
    // The characters that died since the last step, as "<name> by <killer>"
    // in the order given; each comes back to life, and the log starts
    // afresh, for the next step.
    static Calls Killed(const std::vector<Character*>& characters)
    {
        CallLog::Clear();
        Calls killed;
        for (Character* c : characters) {
            if (c->health > 0.0f)
                continue;
            killed.push_back(std::string(c->GetName()) + " by " +
                             (c->lastAttacker && c->lastAttacker->GetName() ? c->lastAttacker->GetName() : "(null)"));
            c->health = 100.0f;
            c->lastAttacker = nullptr;
        }
        return killed;
    }

    CombatLevel level;
    GameObject* self = nullptr;
    Character* guard = nullptr;
    Character* player = nullptr;
};

// The player's weapon operations: the weapon reset takes the view out of
// the sight, the special (temporary) weapons leave the inventory, the
// script toggle's end stops the sprint; no companion, no effect object.
TEST_F(PlayerActions, PlayerWeaponOperations)
{
    Weapon rifle(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    Weapon charge(GameObject::kTypeWeapon, nullptr, nullptr, nullptr);
    charge.GetWeaponDescriptor().temporaryWeapon = 1;
    gametest::GiveWeapons(player, {&rifle, &charge});
    player->currentWeaponIndex = 0;

    level.AimThroughSight(player, &rifle);
    Run(263);
    EXPECT_TRUE(level.BackFromSight(player));

    Run(273);
    EXPECT_EQ(player->weaponAvailable[1], 0);
    EXPECT_EQ(player->weaponAvailable[0], 1);

    player->sprinting = 1;
    player->SetScriptToggle(true);
    Run(292);
    EXPECT_EQ(player->sprinting, 0);
    EXPECT_FALSE(player->GetScriptToggle());

    level.AddPool(Character::kMetatypeBloodHead, 1, "Spray");
    Run(186, 1);
    EXPECT_NE(level.world.GetFreeObjectOfMetatype(Character::kMetatypeBloodHead), nullptr);
    gametest::HandWeapon(player, nullptr);
}

// The object seats the player on it, and the exit leaves it with the HUD's
// exit control faded out.
TEST_F(PlayerActions, TheTurretActionsSeatAndUnseatThePlayer)
{
    Run(261);
    EXPECT_EQ(player->mountedTurret, self);
    EXPECT_EQ(self->m_user, player);
    EXPECT_EQ(player->pendingAction, Character::kActionEnterTurret);
    player->pendingAction = 0;
    CallLog::Clear();
    Run(262);
    EXPECT_EQ(player->mountedTurret, nullptr);
    EXPECT_EQ(self->m_user, nullptr);
    EXPECT_EQ(player->pendingAction, Character::kActionExitTurret);
}

// Without a player nothing happens; the smooth follow logs that.
TEST_F(PlayerActions, WithoutPlayerOnlyTheSmoothFollowLogs)
{
    level.world.m_mainCharacter = nullptr;
    for (std::int32_t action : {261, 262, 110, 263, 264, 265, 296, 298, 297, 275, 276, 277, 278, 273, 299, 301, 302, 292,
                                293, 50, 269, 270, 279, 281, 186, 266, 260, 268, 272})
        Run(action, 1);
    EXPECT_EQ(LoggedCalls("Character::"), Calls{});
    const std::string log = gametest::CaptureLog(9, 3, [&] { Run(271, 1); });
    EXPECT_NE(log.find("GameObject/script=AKUseSmoothFollowTarget, main character null"), std::string::npos) << log;
    EXPECT_EQ(player->m_mountSmoothFollow, 0);
}

// A weapon rack sets the player's triggerer before the slot's weapon is
// taken; a grenade rack hands over its record's grenade type.
TEST_F(PlayerActions, RacksSetTheTriggererFirst)
{
    auto* rack = AddRecordKind<WeaponRack>("Rack", GameObject::kTypeWeaponRack);
    rack->m_slotWeaponIds = {5, 6};
    rack->ExecuteScriptAction(296, 1);
    EXPECT_EQ(player->m_triggerer, rack);
    player->m_triggerer = nullptr;
    rack->ExecuteScriptAction(296, 9);
    EXPECT_EQ(player->m_triggerer, rack);

    GameObject* grenades = AddRecordKind<GameObject>("Grenades", 3);
    const auto* record = dynamic_cast<const Structs::GrenadeRackZone*>(grenades->GetDescriptor());
    ASSERT_NE(record, nullptr);
    grenades->ExecuteScriptAction(298, 77);
    EXPECT_EQ(player->m_triggerer, grenades);
    EXPECT_EQ(player->pendingAction, Character::kActionPickup);
    EXPECT_EQ(player->queuedGrenadeType, record->grenadeType);
    Run(298, 77);
    EXPECT_EQ(player->queuedGrenadeType, 77);
}

TEST_F(PlayerActions, SlotsAmmoAndTheWeaponInHand)
{
    player->m_slots.resize(3);
    Run(275, 2);
    EXPECT_EQ(player->m_slots[2].presence, 1);
    Run(276, 2);
    EXPECT_EQ(player->m_slots[2].presence, 0);
    // A slot the player does not have changes nothing.
    Run(275, 7);
    Run(276, -1);
    EXPECT_EQ(player->m_presentWeaponCount, 0);
    // The given slot becomes current; the others are then given or taken
    // all at once, leaving one present weapon counted.
    Run(275, 1);
    EXPECT_EQ(player->m_currentSlot, 1);
    for (const std::int32_t argument : {5, 0}) {
        Run(277, argument);
        EXPECT_EQ(player->m_slots[0].presence, argument > 0 ? 1 : 0) << argument;
        EXPECT_EQ(player->m_slots[2].presence, argument > 0 ? 1 : 0) << argument;
        EXPECT_EQ(player->m_slots[1].presence, 1) << argument;
        EXPECT_EQ(player->m_presentWeaponCount, 1) << argument;
    }

    auto* weapon = AddRecordKind<Weapon>("Rifle", GameObject::kTypeWeapon);
    static_cast<Structs::Weapon*>(weapon->GetDescriptor())->ammoType = 3;
    gametest::HandWeapon(player, weapon);
    // The rounds go to the reserve of the weapon's ammunition, up to its
    // maximum.
    player->maxReserveAmmo[3] = 100;
    player->reserveAmmo[3] = 30;
    Run(278, 60);
    EXPECT_EQ(player->GetReserveAmmo(3), 90);
    Run(278, 60);
    EXPECT_EQ(player->GetReserveAmmo(3), 100);
    EXPECT_EQ(player->GetReserveAmmo(2), 0);
    Run(299, 0);
    EXPECT_EQ(weapon->m_flags & GameObject::kFlagVisible, 0u);
    Run(299, 1);
    EXPECT_NE(weapon->m_flags & GameObject::kFlagVisible, 0u);
}

// 2 inverts the toggle, any other value sets it; the stop sprint actions.
TEST_F(PlayerActions, ToggleMarksAndSprint)
{
    Run(293, 2);
    Run(293, 2);
    EXPECT_FALSE(player->GetScriptToggle());
    Run(293, 2);
    EXPECT_TRUE(player->GetScriptToggle());
    Run(293, 0);
    EXPECT_FALSE(player->GetScriptToggle());
    Run(293, 5);
    Run(292);
    EXPECT_FALSE(player->GetScriptToggle());
    player->m_scriptMark = 4;
    Run(50);
    EXPECT_EQ(player->m_scriptMark, 0);

    const auto sprint = [&] {
        player->sprinting = player->m_sprintToggle = player->m_sprintLock = true;
        player->m_sprintTimer = 900;
    };
    sprint();
    level.hud.m_sprintLatched = true;
    Run(264);
    EXPECT_FALSE(player->sprinting || player->m_sprintToggle || player->m_sprintLock);
    EXPECT_EQ(player->m_sprintTimer, 0);
    EXPECT_FALSE(level.hud.m_sprintLatched) << "the HUD lets go of the sprint button";
    sprint();
    Run(265);
    EXPECT_FALSE(player->sprinting || player->m_sprintToggle);
    EXPECT_TRUE(player->m_sprintLock);
    EXPECT_EQ(player->m_sprintTimer, 900);
    EXPECT_EQ(Journal("Hud::"), Calls{});
}

// Follow factors are (100 - percent) / 100, negative above 100.
TEST_F(PlayerActions, ViewFollowAndArms)
{
    for (auto [percent, factor] : std::vector<std::pair<std::int32_t, float>>{{30, 0.7f}, {100, 0.0f}, {150, -0.5f}}) {
        Run(269, percent);
        Run(270, percent);
        EXPECT_FLOAT_EQ(player->m_mountYawFollow, factor) << percent;
        EXPECT_FLOAT_EQ(player->m_mountPitchFollow, factor) << percent;
    }
    Run(271, 1);
    EXPECT_EQ(player->m_mountSmoothFollow, 1);
    Run(271, 0);
    EXPECT_EQ(player->m_mountSmoothFollow, 0);

    FPArms* arms = player->fpArms;
    Run(279, 1);
    EXPECT_EQ(arms->m_scriptHidden, 1);
    arms->viewPitch = 0.3f;
    arms->m_rotation.Y = 1.2f;
    arms->m_viewLockOffsets[0] = 5.0f;
    Run(281, 1);
    EXPECT_TRUE(arms->m_viewLock);
    EXPECT_FLOAT_EQ(arms->m_viewLockOffsets[0], 0.0f);
    EXPECT_FLOAT_EQ(arms->m_viewLockPitch, 0.3f);
    EXPECT_FLOAT_EQ(arms->m_viewLockYaw, 1.2f);

    // The companion's effect object: a head spray of a bleeding companion
    // is taken from the pool.
    level.AddPool(Character::kMetatypeBloodHead, 1, "Spray");
    guard->characterFlags |= Character::kCharacterBleeds;
    player->m_companion = guard;
    Run(186, 1);
    EXPECT_EQ(level.world.GetFreeObjectOfMetatype(Character::kMetatypeBloodHead), nullptr);
}

// Priority and script mode only for character targets.
TEST_F(PlayerActions, CharacterTargetValues)
{
    Run(10, 40);
    EXPECT_EQ(guard->m_aiPriority, 40);
    Run(280, guard->m_scriptMode);
    EXPECT_FALSE(guard->m_scriptModeChanged);
    Run(280, 3);
    EXPECT_EQ(guard->m_scriptMode, 3);
    EXPECT_TRUE(guard->m_scriptModeChanged);

    self->m_linkedObject = level.AddKind<PooledObject>("Crate", 0, 0, {});
    Run(10, 1);
    Run(100);
    Run(102, 5);
    EXPECT_EQ(guard->m_aiPriority, 40);
    EXPECT_EQ(LoggedCalls("Character::"), Calls{});
}

TEST_F(PlayerActions, Flashes)
{
    guard->m_flags &= ~GameObject::kFlagRoomActivator;
    Run(100);
    EXPECT_NE(guard->m_flags & GameObject::kFlagRoomActivator, 0u);
    std::int32_t count = 0;
    level.world.GetRoomActivators(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(level.Dazed(), Calls{"Guard blinded 6500"});

    gametest::RecordingSoundManager::Get().plays.clear();
    Run(266, 1200);
    EXPECT_EQ(level.Dazed(), Calls{"Player blinded 1200 strong"});
    ASSERT_EQ(gametest::RecordingSoundManager::Get().plays.size(), 1u);
    EXPECT_EQ(gametest::RecordingSoundManager::Get().plays[0].soundId, GameObject::kSoundBlastRinging);
}

// Argument 0 takes the damage from this object: a character's weapon, any
// other object's record. 99 writes the target's record (-1 copies ours).
TEST_F(PlayerActions, DamageAmountsAndValues)
{
    self->GetDescriptor()->damage = 30;
    player->m_weaponDamage = 12.0f;
    player->m_linkedObject = guard;
    guard->health = 100.0f;
    gametest::HealthWatch watch({guard});
    const std::vector<std::pair<std::function<void()>, std::string>> hits = {
        {[&] { Run(102, 0); }, "Guard 30 from Self"},
        {[&] { player->ExecuteScriptAction(102, 0); }, "Guard 12 from Player"},
        {[&] { Run(102, 7); }, "Guard 7 from Self"},
    };
    for (const auto& [hit, dealt] : hits) {
        watch.Restart();
        hit();
        EXPECT_EQ(watch.Hurt(), Calls{dealt});
    }
    // The target's damage clears the link once it kills.
    guard->health = 30.0f;
    Run(101, 0);
    EXPECT_EQ(Killed({guard}), Calls{"Guard by Self"});
    EXPECT_EQ(self->GetLinkedObject(), nullptr);

    self->m_linkedObject = guard;
    Run(99, 44);
    EXPECT_EQ(guard->GetDescriptor()->damage, 44);
    Run(99, -1);
    EXPECT_EQ(guard->GetDescriptor()->damage, 30);
    EXPECT_EQ(self->GetDescriptor()->damage, 30);
}

// Characters die, spawn points with an object out take it back, others are
// deactivated; the link is cleared in every case. A counted kill needs
// health and counts.
TEST_F(PlayerActions, KillTargets)
{
    Run(323);
    EXPECT_EQ(Killed({guard}), Calls{"Guard by Self"});
    EXPECT_EQ(self->GetLinkedObject(), nullptr);

    auto* point = level.AddKind<SpawnPoint>("Spawn", GameObject::kTypeSpawnPoint, 0, {});
    self->m_linkedObject = point;
    Run(323);
    EXPECT_EQ(Journal("Deactivate"), Calls{});
    point->m_alive[0] = level.AddKind<PooledObject>("Spawned", 0, 0, {});
    point->m_aliveCount = 1;
    self->m_linkedObject = point;
    Run(323);
    EXPECT_EQ(Journal("Deactivate"), Calls{"Deactivate Spawned"});
    EXPECT_EQ(point->m_aliveCount, 0);

    self->m_linkedObject = level.AddKind<PooledObject>("Crate", 0, 0, {});
    Run(323);
    EXPECT_EQ(Journal("Deactivate"), Calls{"Deactivate Crate"});

    guard->health = 0.0f;
    self->m_linkedObject = guard;
    Run(412);
    EXPECT_EQ(guard->lastAttacker, nullptr);
    EXPECT_EQ(level.world.m_missionStats.m_scriptedKills, 0);
    EXPECT_EQ(self->GetLinkedObject(), nullptr);
    guard->health = 10.0f;
    self->m_linkedObject = guard;
    Run(412);
    EXPECT_EQ(Killed({guard}), Calls{"Guard by Self"});
    EXPECT_EQ(level.world.m_missionStats.m_scriptedKills, 1);
}

// Every active humanoid is killed or deactivated.
TEST_F(PlayerActions, AllHumanoids)
{
    Character* dog = level.AddCharacter("Dog", 2, {});
    dog->headBone = nullptr;
    Character* resting = level.AddCharacter("Resting", 2, {});
    resting->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Run(325);
    EXPECT_EQ(Killed({guard, player, dog, resting}), (Calls{"Guard by Self", "Player by Self"}));
    Run(328);
    EXPECT_EQ(Journal("Deactivate").size(), 2u);
}

// A zone kills the active characters inside it: all of them, the living
// enemies or the living allies; the zone is the killer, not by friendly fire.
TEST_F(PlayerActions, KillInZoneChoosesByTheArgument)
{
    auto* zone = level.AddKind<TriggerZone>("Zone", GameObject::kTypeTriggerZone, 0, {});
    Character* friendly = level.AddCharacter("Friend", 1, {});
    Character* dog = level.AddCharacter("Dog", 2, {});
    dog->headBone = nullptr;
    Character* resting = level.AddCharacter("Resting", 2, {});
    resting->m_runtimeFlags |= GameObject::kRuntimeInactive;
    Character* outside = level.AddCharacter("Outside", 2, {});
    zone->m_watched = {guard, friendly, dog, resting, outside, zone};
    zone->m_insideFlags = {1, 1, 1, 1, 0, 1};
    zone->m_watchCount = 6;
    self->m_linkedObject = zone;
    const std::vector<std::pair<std::int32_t, Calls>> cases = {
        {0, {"Guard by Zone", "Friend by Zone", "Dog by Zone"}},
        {1, {"Guard by Zone"}},
        {2, {"Friend by Zone"}},
    };
    for (const auto& [argument, kills] : cases) {
        Run(322, argument);
        EXPECT_EQ(Killed({guard, friendly, dog, resting, outside}), kills) << argument;
    }
}

TEST_F(PlayerActions, DeactivationsZonesAndSpawnPoints)
{
    Run(327);
    Run(326);
    EXPECT_EQ(Journal("Deactivate"), (Calls{"Deactivate Guard", "Deactivate Self"}));
    Run(329);
    EXPECT_NE(self->m_runtimeFlags & GameObject::kRuntimeResetRequested, 0u);

    auto* zone = level.AddKind<TriggerZone>("Zone", GameObject::kTypeTriggerZone, 0, {});
    Character* inside = level.AddCharacter("Inside", 2, {});
    zone->m_watched = {inside};
    zone->m_insideFlags = {1};
    zone->m_watchCount = 1;
    self->m_linkedObject = inside;
    Run(322, 1);
    EXPECT_TRUE(Killed({inside}).empty());
    self->m_linkedObject = zone;
    Run(322, 1);
    EXPECT_EQ(Killed({inside}), Calls{"Inside by Zone"});

    zone->m_localBox = zanith::core::aabbox3df(0, 0, 0, 100, 50, 20);
    zone->ExecuteScriptAction(408, 200);
    EXPECT_EQ(zone->m_localBox.MinEdge, zanith::core::vector3df(-50, -25, -10));
    EXPECT_EQ(zone->m_localBox.MaxEdge, zanith::core::vector3df(150, 75, 30));
    EXPECT_EQ(zone->GetScale(), zanith::core::vector3df(2, 2, 2));

    std::vector<SpawnPoint*> points;
    for (const char* name : {"P1", "P2", "P3", "P4"})
        points.push_back(level.AddKind<SpawnPoint>(name, GameObject::kTypeSpawnPoint, 0, {}));
    // Active points that have something out give it back.
    const struct
    {
        bool active;
        const char* spawned;
    } states[] = {{true, "S1"}, {true, nullptr}, {false, "S3"}, {true, "S4"}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i]->m_active = states[i].active;
        if (states[i].spawned) {
            points[i]->m_alive[0] = level.AddKind<PooledObject>(states[i].spawned, 0, 0, {});
            points[i]->m_aliveCount = 1;
        }
    }
    Run(318);
    EXPECT_EQ(Journal("Deactivate"), (Calls{"Deactivate S1", "Deactivate S4"}));
}

} // namespace
