#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "progression/AchievementsManager.h"
#include "characters/CharacterManager.h"
#include "characters/Character.h"
#include "characters/FPArms.h"
#include "ai/AIAwareness.h"
#include "hud/TargetDouble.h"
#include "support/CallLog.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace characterfiringtest {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;
using gametest::TargetDouble;

constexpr std::int32_t kFixedOne = 65536;

// The player at the origin holding a 10-damage gun whose head zone doubles
// the damage, the level's HUD answering its shots, and enemies ahead whose
// zones carry the armour asked for.
class CharacterFiring : public ::testing::Test
{
protected:
    CharacterFiring()
    {
        player = level.AddPlayer({0, 0, 0});
        targets.push_back(player);
        contentkit::WeaponRecordFields fields;
        fields.hitZoneFactors = {2 * kFixedOne, kFixedOne};
        gun = MakeGun(player, fields);
        gametest::HandWeapon(player, gun.get());
        level.AimHud(player);
        CallLog::Clear();
    }

    std::unique_ptr<Weapon> MakeGun(Character* holder, const contentkit::WeaponRecordFields& fields)
    {
        std::unique_ptr<Weapon> weapon = gametest::MakeWeapon("Gun", fields, holder, &level.world);
        Structs::Weapon& record = weapon->GetWeaponDescriptor();
        record.damage = 10;
        record.pelletCount = 1;
        record.falloffStart = 100000;
        record.weaponId = 3;
        // The enemies ahead face away: body hits from behind keep their
        // full damage.
        record.rearHitPercent = 100;
        return weapon;
    }

    // An enemy soldier with the per-zone armour percentages.
    TargetDouble* AddEnemy(const std::string& name, float z, std::vector<std::int32_t> armourPercent = {})
    {
        gametest::CharacterFields fields;
        fields.words[Record::kFaction] = 2;
        fields.hitChanceDistances = {0};
        fields.hitChances = {100};
        for (std::int32_t& a : armourPercent)
            a *= kFixedOne;
        fields.list13 = armourPercent;
        TargetDouble* enemy = level.AddZoneTarget(name, {0, 0, z}, fields);
        enemy->health = 1000.0f;
        targets.push_back(enemy);
        return enemy;
    }

    // The health of the player and the enemies from now on: Damage() lists
    // who lost some since, and to whom.
    void Watch() { watch.emplace(targets); }
    std::vector<std::string> Damage() const { return watch ? watch->Hurt() : std::vector<std::string>{}; }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    Character* player = nullptr;
    std::unique_ptr<Weapon> gun;
    std::vector<Character*> targets;
    std::optional<gametest::HealthWatch> watch;
};

TEST_F(CharacterFiring, PelletsOnOneEnemySumIntoOneDamageCall)
{
    TargetDouble* enemy = AddEnemy("Enemy", 500);
    gun->GetWeaponDescriptor().pelletCount = 8;
    level.SeeUnderReticle(enemy, 1);
    gametest::ScriptedDraws draws; // every spread draw and roll 0

    Watch();

    player->FireWeapon(-1, false);

    EXPECT_EQ(Damage(), (std::vector<std::string>{"Enemy 80 from Player"}));
    EXPECT_EQ(enemy->damagedZone, 1);
    EXPECT_EQ(enemy->reticleHitZone, 1);
    EXPECT_EQ(level.world.m_shotsFired, 1);
    EXPECT_EQ(level.world.m_shotsHit, 1);
    EXPECT_EQ(level.world.m_usedWeaponsMask, 1u << 3);
    EXPECT_EQ(level.world.m_lastHitWeaponId, 3);
}

TEST_F(CharacterFiring, PenetrationStopsAtTheFirstArmourThatCosts)
{
    const struct
    {
        std::int32_t threshold;
        std::int32_t firstArmour;
        std::vector<std::string> calls;
    } cases[] = {
        {100, 0,
         {"First 10 from Player", "Second 10 from Player"}},
        {100, 25, {"First 10 from Player"}},
        // Without a threshold every character is hit, each one's armour
        // lowering what the next ones take.
        {0, 50,
         {"Third 2.5 from Player", "First 10 from Player", "Second 5 from Player"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold * 1000 + c.firstArmour);
        CallLog::Clear();
        // The HUD lists them nearest first.
        level.hud.ClearScreenTargets();
        level.SeeUnderReticle(AddEnemy("Third", 700), 1);
        level.SeeUnderReticle(AddEnemy("First", 500, {0, c.firstArmour}), 1);
        level.SeeUnderReticle(AddEnemy("Second", 600, {0, 50}), 1);
        gun->GetWeaponDescriptor().penetrationThreshold = c.threshold;
        // The shot's two spread draws, then a roll for each hit.
        gametest::ScriptedDraws draws({0, 0, 0, 0, 0});
        Watch();
        player->FireWeapon(-1, false);
        EXPECT_EQ(Damage(), c.calls);
    }
}

TEST_F(CharacterFiring, HeadHitsCountAsHeadshotsOnlyWhereTheWeaponSaysSo)
{
    const struct
    {
        std::int32_t headshotKills;
        const char* call;
        // Single-player headshot kills the achievements count.
        std::int32_t counted;
    } cases[] = {
        {0, "Enemy 5 from Player", 0},
        {1, "Enemy 5 from Player", 1},
    };
    for (const auto& c : cases) {
        CallLog::Clear();
        AchievementsManager::DestroyInstance();
        TargetDouble* enemy = AddEnemy("Enemy", 500);
        enemy->health = 5.0f;
        gun->GetWeaponDescriptor().headshotKills = c.headshotKills;
        level.hud.ClearScreenTargets();
        level.SeeUnderReticle(enemy, 0);
        gametest::ScriptedDraws draws({0, 0, 0});
        Watch();
        player->FireWeapon(-1, false);
        EXPECT_EQ(Damage(), std::vector<std::string>{c.call});
        EXPECT_EQ(AchievementsManager::singleton()->GetSinglePlayerCount(), c.counted);
    }
}

// A soldier of the level kit answers the HUD with its own head circle (15
// units across its eyes, as projected): a pellet on its eyes is a head hit,
// one that the spread moves 20 pixels aside hits nothing.
TEST_F(CharacterFiring, APelletOnALevelKitSoldiersProjectedHeadIsAHeadHit)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 500});
    soldier->health = 1000.0f;
    targets.push_back(soldier);
    // The view looks along +z from the screen centre: x to the right, y up.
    level.rooms.scene.m_projection = [](const vector3df& p, std::int32_t& x, std::int32_t& y) {
        x = 640 + static_cast<std::int32_t>(p.X);
        y = 360 - static_cast<std::int32_t>(p.Y);
        return true;
    };
    level.SeeUnderReticle(soldier);
    gun->SetSpread(40.0f);
    // Radius 40 x 0.01 x 50 = 20 at 90 degrees, then no spread at all.
    for (const auto& [radiusDraw, zone] : {std::pair{50, -1}, std::pair{0, 0}}) {
        SCOPED_TRACE(radiusDraw);
        CallLog::Clear();
        gametest::ScriptedDraws draws({radiusDraw, 90});
        Watch();
        player->FireWeapon(-1, false);
        if (zone < 0) {
            EXPECT_TRUE(Damage().empty());
            continue;
        }
        EXPECT_EQ(soldier->reticleHitZone, zone);
        EXPECT_EQ(soldier->damagedZone, zone);
        EXPECT_EQ(Damage(), std::vector<std::string>{"Soldier 20 from Player"});
    }
}

// Shots on the outer side of a level-kit soldier's right leg, where the leg
// is drawn beside its calf and foot joints: a soldier's AI is told of the
// player's first two shots, which only alert it, and the third does the
// legs' damage (the weapon's third zone halves it); a peer's character in a
// match has no AI to count them, and the first shot hits its legs.
TEST_F(CharacterFiring, ShotsOnTheLegsAsDrawnDoTheLegsDamage)
{
    contentkit::WeaponRecordFields fields;
    fields.hitZoneFactors = {2 * kFixedOne, kFixedOne, kFixedOne / 2};
    gun = MakeGun(player, fields);
    gametest::HandWeapon(player, gun.get());
    // The view looks along +z from the screen centre: x to the right, y up.
    level.rooms.scene.m_projection = [](const vector3df& p, std::int32_t& x, std::int32_t& y) {
        x = 640 + static_cast<std::int32_t>(p.X);
        y = 360 - static_cast<std::int32_t>(p.Y);
        return true;
    };
    // The soldier's middle 19 units right of the reticle: its right leg is
    // drawn from 20 to 3 units right of its middle (-1 to 16 on the screen),
    // the joints 12 units from the middle; the eyes well above.
    const auto bone = [&](const vector3df& at) {
        level.heads.push_back(zanith::scene::ISceneNode::Ptr(new zanith::scene::CEmptySceneNode(-1)));
        level.heads.back()->setPosition(at);
        level.heads.back()->updateAbsolutePosition();
        return level.heads.back().get();
    };
    const auto legs = [&](Character* c) {
        c->spineBone = bone({19, 65, 500});
        c->rightCalfBone = bone({7, 0, 500});
        c->leftCalfBone = bone({31, 0, 500});
        c->rightFootBone = bone({7, -40, 500});
        c->leftFootBone = bone({31, -40, 500});
        c->health = 1000.0f;
        targets.push_back(c);
    };
    const struct
    {
        const char* name;
        bool peer;
        std::vector<std::vector<std::string>> shots;
    } cases[] = {
        {"Soldier", false, {{}, {}, {"Soldier 5 from Player"}}},
        {"Peer", true, {{"Peer 5 from Player"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Character* target = level.AddCharacter(c.name, 2, {19, 115, 500});
        if (c.peer) {
            level.Play({player, target});
            target->m_flags |= GameObject::kFlagRemotePlayer;
        }
        legs(target);
        level.hud.ClearScreenTargets();
        level.SeeUnderReticle(target);
        for (const std::vector<std::string>& damage : c.shots) {
            CallLog::Clear();
            gametest::ScriptedDraws draws({0, 0, 0});
            Watch();
            player->FireWeapon(-1, false);
            EXPECT_EQ(Damage(), damage);
        }
        EXPECT_EQ(target->damagedZone, 2);
        EXPECT_EQ(target->reticleHitZone, 2);
    }
    level.Offline();
}

TEST_F(CharacterFiring, RecoilLiftsTheViewAtMostTwentyDegrees)
{
    // 10 degrees a shot, no yaw error: no draws.
    gun->GetWeaponDescriptor().coneKickMax = 1000;
    gun->GetWeaponDescriptor().coneKickMin = 1000;
    Watch();
    player->FireWeapon(-1, false);
    EXPECT_FLOAT_EQ(player->recoilKickPitch, -0.17453292f);
    Watch();
    player->FireWeapon(-1, false);
    Watch();
    player->FireWeapon(-1, false);
    EXPECT_EQ(player->recoilPitchAccum, -0.34906587f);
    EXPECT_EQ(player->recoilKickPitch, 0.0f);
    EXPECT_EQ(level.world.m_shotsFired, 3);
    EXPECT_EQ(level.world.m_shotsHit, 0);
}

TEST_F(CharacterFiring, AWeaponIdOutsideTheMaskMarksNothing)
{
    for (const std::int32_t id : {-1, 32, 1000}) {
        gun->GetWeaponDescriptor().weaponId = id;
        Watch();
        player->FireWeapon(-1, false);
    }
    EXPECT_EQ(level.world.m_usedWeaponsMask, 0u);
}

// An enemy soldier at the origin facing +z that sees the player 500 units
// ahead.
class SoldierFiring : public CharacterFiring
{
protected:
    SoldierFiring()
    {
        player->m_position = {0, 0, 500};
        soldier = AddEnemy("Soldier", 0);
        soldierGun = MakeGun(soldier, {});
        gametest::HandWeapon(soldier, soldierGun.get());
        soldier->target = player;
        tables.emplace_back();
        gametest::Know(tables.back(), player, 2);
        soldier->awarenessManager = &tables.back();
        soldier->SetMaxHealthBase(100);
        player->health = 100.0f;
        CallLog::Clear();
    }

    std::deque<AIAwareness> tables;
    Character* soldier = nullptr;
    std::unique_ptr<Weapon> soldierGun;
};

TEST_F(SoldierFiring, ABodyTurnedFromTheAimShootsBlindAndKeepsItsTarget)
{
    soldier->m_rotation.Y = 0.0f;
    soldier->bodyYaw = 0.1f;
    Watch();
    soldier->FireWeapon(-1, false);
    EXPECT_TRUE(Damage().empty());
    EXPECT_EQ(soldier->target, player);
}

TEST_F(SoldierFiring, HitsOnTheLowHealthPlayerAreScaledButNeverBelowOne)
{
    const struct
    {
        std::int32_t weaponDamage;
        std::int32_t percent;
        bool hint;
        const char* call;
    } cases[] = {
        {10, 50, false, "Player 10 from Soldier"},
        {10, 50, true, "Player 5 from Soldier"},
        {1, 50, true, "Player 1 from Soldier"},
    };
    for (const auto& c : cases) {
        CallLog::Clear();
        auto* record = static_cast<Record*>(soldier->GetDescriptor());
        record->words[Record::kWeaponDamage] = c.weaponDamage;
        record->words[19] = c.percent;
        player->lowHealthHint = c.hint ? 1 : 0;
        player->health = 100.0f;
        // The shot's hit test, then the damage roll.
        gametest::ScriptedDraws draws({0, 0});
        Watch();
        soldier->FireWeapon(-1, false);
        EXPECT_EQ(Damage(), std::vector<std::string>{c.call}) << c.weaponDamage << " " << c.hint;
    }
}

TEST_F(SoldierFiring, TheAwarenessOfTheTargetSetsTheChanceThatAHitCounts)
{
    const struct
    {
        std::int32_t awareness;
        std::int32_t roll;
        bool counts;
    } cases[] = {{2, 99, true}, {1, 49, true}, {1, 50, false}};
    static_cast<Record*>(soldier->GetDescriptor())->words[Record::kWeaponDamage] = 10;
    for (const auto& c : cases) {
        CallLog::Clear();
        tables.back().SetAwareness(player, c.awareness);
        player->health = 100.0f;
        // The shot's hit test, then the roll.
        gametest::ScriptedDraws draws({0, c.roll});
        Watch();
        soldier->FireWeapon(-1, false);
        EXPECT_EQ(Damage().size(), c.counts ? 1u : 0u) << c.awareness << " " << c.roll;
    }
}

// The shot alerts the listeners of the character manager that can hear it:
// not the dead, not the deaf, and nobody when the weapon is silenced.
TEST_F(SoldierFiring, AnUnsilencedShotAlertsTheLivingListeners)
{
    soldier->m_flags |= GameObject::kFlagFlashBlindable;
    Character* near = AddEnemy("Near", 300);
    Character* dead = AddEnemy("Dead", 300);
    Character* deaf = AddEnemy("Deaf", 300);
    deaf->m_runtimeFlags |= GameObject::kRuntimeInactive;
    CharacterManager census(&level.world, false);
    level.world.m_characterManager = &census;
    for (Character* c : {near, dead, deaf}) {
        c->m_flags |= GameObject::kFlagFlashBlindable;
        static_cast<Record*>(c->GetDescriptor())->words[Record::kHearingRange] = 1000;
        census.RegisterCharacter(c);
    }
    // Died after the census.
    dead->health = 0.0f;
    for (const bool silenced : {true, false}) {
        soldierGun->GetWeaponDescriptor().silenced = silenced ? 1 : 0;
        gametest::ScriptedDraws draws({0, 0});
        Watch();
        soldier->FireWeapon(-1, false);
        EXPECT_EQ(near->detectedObject, silenced ? nullptr : soldier);
    }
    EXPECT_TRUE(near->heardNoise);
    EXPECT_EQ(dead->detectedObject, nullptr);
    EXPECT_EQ(deaf->detectedObject, nullptr);
    level.world.m_characterManager = nullptr;
}

} // namespace characterfiringtest
