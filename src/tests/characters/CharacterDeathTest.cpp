#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "progression/AchievementsManager.h"
#include "profile/PlayerProfileLocal.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/ScriptedDraws.h"
#include "support/LocalProfileKit.h"
#include "support/CallLog.h"
#include "weapons/Weapon.h"

namespace {

using vector3df = zanith::core::vector3df;
using Calls = std::vector<std::string>;

// A pooled weapon drop: its reset is recorded and takes it out of the pool.
class PooledDrop : public Grenade
{
public:
    using Grenade::Grenade;
    void Reset() override
    {
        m_runtimeFlags &= ~kRuntimeInactive;
        CallLog::Record(std::string("Reset ") + GetName());
    }
};

class CharacterDeath : public ::testing::Test
{
protected:
    CharacterDeath()
    {
        player = level.AddPlayer({0, 0, 0});
        enemy = level.AddCharacter("Enemy", 2, {300, 0, 0});
        for (Character* c : {player, enemy}) {
            c->maxHealthBase = 100;
            c->health = 100.0f;
        }
        level.world.m_creditScale = 0.9f;
    }
    ~CharacterDeath() override
    {
        level.Offline();
        AchievementsManager::DestroyInstance();
    }

    static std::int32_t Plays(std::int32_t sound)
    {
        std::int32_t count = 0;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            count += play.soundId == sound ? 1 : 0;
        return count;
    }
    Weapon* HandWeapon(Character* holder)
    {
        weapons.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, new Structs::Weapon, holder, nullptr));
        gametest::HandWeapon(holder, weapons.back().get());
        return weapons.back().get();
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    gametest::ScriptedDraws draws;
    Character* player = nullptr;
    Character* enemy = nullptr;
    std::vector<std::unique_ptr<Weapon>> weapons;
};

// The campaign pays the player for its kills of enemies (directly or by its
// grenade): 50, 75 for a headshot, times the credit factor outside a
// multiplayer World; a trigger zone's or a scripted death pays nothing.
TEST_F(CharacterDeath, PlayerKillsEarnCredits)
{
    Grenade* grenade = level.AddGrenade({0, 0, 100}, player);
    auto* zone = level.AddKind<GameObject>("Zone", GameObject::kTypeTriggerZone, 0, {0, 0, 0});
    const struct
    {
        GameObject* killer;
        std::int32_t type;
        bool scripted;
        bool multiplayerWorld;
        std::int32_t credits;
    } cases[] = {
        {player, 0, false, false, 45}, {player, 3, false, false, 67}, {grenade, 0, false, false, 45},
        {player, 0, false, true, 50},  {zone, 0, false, false, 0},    {player, 2, true, false, 0},
    };
    PlayerProfileLocal& profile = gametest::FreshLocalProfile(*level.settings.GetLocalProfile());
    for (const auto& c : cases) {
        const std::int32_t before = profile.GetCredits();
        level.world.m_isMultiplayer = c.multiplayerWorld;
        enemy->health = 100.0f;
        enemy->OnDeath(c.killer, 10.0f, c.type, c.scripted);
        EXPECT_EQ(profile.GetCredits() - before, c.credits) << c.killer->GetName();
        EXPECT_EQ(enemy->health, 0.0f);
    }
    level.world.m_isMultiplayer = false;
}

// The death animation by the damage and the killer: scripted 7, headshot 4,
// above 80 strong (3) unless a humanoid killed (2) or a throwing knife did
// (1 stays); in a match strong only for a grenade other than the knife.
TEST_F(CharacterDeath, DeathKindFollowsDamageAndKiller)
{
    auto* trap = level.AddKind<GameObject>("Trap", 0, 100, {0, 0, 0});
    auto* knife = level.AddKind<GameObject>("Knife", 0, 1312, {0, 0, 0});
    const struct
    {
        GameObject* killer;
        float damage;
        std::int32_t type;
        bool match;
        std::int32_t lastDamageKind;
        std::int32_t grenade;
        std::int32_t kind;
    } cases[] = {
        {player, 10.0f, 2, false, 0, -1, 7}, {player, 10.0f, 3, false, 0, -1, 4},
        {trap, 81.0f, 0, false, 0, -1, 3},   {player, 81.0f, 0, false, 0, -1, 2},
        {knife, 81.0f, 0, false, 0, -1, 1},  {player, 31.0f, 0, false, 0, -1, 2},
        {player, 30.0f, 0, false, 0, -1, 1}, {player, 81.0f, 0, true, 1, 1303, 3},
        {player, 81.0f, 0, true, 1, 1312, 1}, {player, 81.0f, 0, true, 0, -1, 2},
        {trap, 81.0f, 0, true, 0, -1, 1},
    };
    for (const auto& c : cases) {
        level.world.m_isMultiplayer = c.match;
        enemy->ClearDeathKind();
        enemy->health = 100.0f;
        enemy->lastDamageKind = c.lastDamageKind;
        player->lastGrenadeMetatype = c.grenade;
        draws.Set({99});
        enemy->OnDeath(c.killer, c.damage, c.type, false);
        EXPECT_EQ(enemy->deathKind, c.kind) << c.killer->GetName() << " " << c.damage << " " << c.match;
    }
    level.world.m_isMultiplayer = false;
}

// The player's death: counted, in slow motion with its sound, and the death
// camera looks at the killer (a grenade's owner), never at itself.
TEST_F(CharacterDeath, PlayerDeathSetsTheDeathCamera)
{
    ASSERT_TRUE(gametest::StartTimedBoost(*level.settings.GetLocalProfile()));
    player->flashTime = 500;
    Grenade* grenade = level.AddGrenade({0, 0, 100}, enemy);
    grenade->m_owner = enemy;
    player->OnDeath(grenade, 50.0f, 0, false);
    EXPECT_EQ(player->health, 0.0f);
    EXPECT_EQ(player->slowMotionTime, 2500);
    EXPECT_EQ(level.world.m_targetTimeScale, 0.5f);
    EXPECT_EQ(Plays(6807), 1);
    EXPECT_EQ(level.world.m_missionStats.m_totalDeaths, 1);
    EXPECT_EQ(level.settings.GetLocalProfile()->GetTimedBoostRemaining(), PlayerProfileLocal::kBoostFadeMs);
    EXPECT_TRUE(AchievementsManager::singleton()->GetMissionFlag(AchievementsManager::kFlagD));
    EXPECT_EQ(player->flashTime, 0);
    EXPECT_EQ(player->killerKnown, 1);
    EXPECT_EQ(player->killer, enemy);
    EXPECT_EQ(player->killerPosition, enemy->m_position);

    Character* self = level.AddPlayer({0, 0, 500}, "Self");
    self->OnDeath(self, 50.0f, 0, false);
    EXPECT_EQ(self->killerKnown, 0);
    EXPECT_EQ(self->killer, nullptr);
}

// A dead soldier throws its weapon away from the killer only in single
// player, only with a killer, and only on a draw of 49 or less.
TEST_F(CharacterDeath, SoldierDropsItsWeaponOnALowDraw)
{
    const struct
    {
        std::int32_t draw;
        bool killer;
        bool match;
        bool dropped;
    } cases[] = {{49, true, false, true}, {50, true, false, false}, {0, false, false, false}, {0, true, true, false}};
    std::int32_t n = 0;
    for (const auto& c : cases) {
        Character* soldier = level.AddCharacter("Soldier" + std::to_string(++n), 2, {300, 0, 300});
        soldier->maxHealthBase = 100;
        soldier->health = 100.0f;
        HandWeapon(soldier);
        auto* drop = level.AddKind<PooledDrop>("Drop" + std::to_string(n), GameObject::kTypeGrenade, 2631, {});
        drop->m_runtimeFlags |= GameObject::kRuntimeInactive;
        level.world.m_isMultiplayer = c.match;
        CallLog::Clear();
        draws.Set({c.draw});
        soldier->OnDeath(c.killer ? player : nullptr, 10.0f, 0, false);
        EXPECT_EQ(drop->GetThrower(), c.dropped ? soldier : nullptr) << c.draw;
        EXPECT_EQ(drop->m_owner, c.dropped ? soldier : nullptr) << c.draw;
        // An unused drop leaves the pool for the next case.
        drop->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
    }
    level.world.m_isMultiplayer = false;
}

// In a match a victim with perk 25 leaves a live grenade (1680) at its feet.
TEST_F(CharacterDeath, DeathGrenadePerkInAMatch)
{
    auto* grenade = level.AddKind<PooledDrop>("Live", GameObject::kTypeGrenade, 1680, {});
    grenade->m_runtimeFlags |= GameObject::kRuntimeInactive;
    grenade->m_defaultFuse = 3000;
    level.world.m_isMultiplayer = true;
    enemy->perks.AddPerk(25);
    CallLog::Clear();
    enemy->OnDeath(player, 10.0f, 0, false);
    EXPECT_EQ(grenade->m_owner, enemy);
    EXPECT_EQ(grenade->m_position, enemy->m_position);
    EXPECT_EQ(grenade->GetThrower(), enemy);
    EXPECT_EQ(grenade->GetFuseTime(), 3000);
    level.world.m_isMultiplayer = false;
}

// A gunner dying on its turret ends its action and leaves the turret and its
// mounted weapon.
TEST_F(CharacterDeath, GunnerLeavesItsTurret)
{
    auto* turret = level.AddKind<GameObject>("Gun", GameObject::kTypeTurret, 0, {0, 0, 0});
    enemy->mountedOnTurret = 1;
    enemy->homeTurret = turret;
    enemy->mountedTurret = turret;
    turret->SetUser(enemy);
    enemy->pendingAction = 7;
    enemy->OnDeath(player, 10.0f, 0, false);
    EXPECT_EQ(enemy->mountedTurret, nullptr);
    EXPECT_EQ(turret->m_user, nullptr);
    EXPECT_NE(enemy->pendingAction, 7);
}

// A held throwing knife is put away; any other held object is dropped.
TEST_F(CharacterDeath, HeldKnifeIsDeactivated)
{
    auto* knife = level.AddKind<GameObject>("HeldKnife", 0, 1312, {0, 0, 0});
    enemy->heldObject = knife;
    enemy->OnDeath(player, 10.0f, 0, false);
    EXPECT_TRUE(knife->IsInactive());
}

} // namespace
