#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "settings/GameSettings.h"
#include "progression/AchievementsManager.h"
#include "progression/MultiplayerManager.h"
#include "support/ProgressionTables.h"
#include "profile/PlayerProfileLocal.h"
#include "support/ProgressionTables.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"
#include "support/ScriptedDraws.h"
#include "multiplayer/MatchState.h"
#include "support/ConsoleCapture.h"
#include "support/SyncPeers.h"
#include "support/LocalProfileKit.h"
#include "support/CallLog.h"
#include "records/Weapon.h"
#include "weapons/Weapon.h"

namespace {

using vector3df = zanith::core::vector3df;

class CharacterDamage : public ::testing::Test
{
protected:
    CharacterDamage()
    {
        player = level.AddPlayer({0, 0, 0});
        enemy = level.AddCharacter("Enemy", 2, {300, 0, 0});
        for (Character* c : {player, enemy}) {
            c->maxHealthBase = 100;
            c->health = 100.0f;
            // No stagger unless a test asks for it.
            c->m_flags &= ~GameObject::kFlagFlashBlindable;
        }
        level.settings.currentDifficulty = 0;
    }
    ~CharacterDamage() override
    {
        level.Offline();
        AchievementsManager::DestroyInstance();
    }

    PlayerProfileLocal* Profile() { return level.settings.GetLocalProfile(); }
    static std::int32_t Plays(std::int32_t sound)
    {
        std::int32_t count = 0;
        for (const auto& play : gametest::RecordingSoundManager::Get().plays)
            count += play.soundId == sound ? 1 : 0;
        return count;
    }

    // A match between the two characters on opposing teams, on the server or
    // on a client, with the match running.
    void Match(bool server)
    {
        level.Network(server);
        level.synchronizer.m_matchState.state = MatchState::kPlaying;
        level.synchronizer.m_playerSlots[0].player = player;
        level.synchronizer.m_playerSlots[1].player = enemy;
        player->m_team = 0;
        enemy->m_team = 1;
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    gametest::ScriptedDraws draws;
    Character* player = nullptr;
    Character* enemy = nullptr;
};

// Nothing that is not a positive hit changes a living character, and a dead
// one takes nothing at all.
TEST_F(CharacterDamage, OnlyPositiveDamageToTheLivingCounts)
{
    enemy->damageReactionChance = 100;
    for (float damage : {0.0f, -5.0f}) {
        EXPECT_FALSE(enemy->DamageHealth(player, damage, 0, true)) << damage;
        EXPECT_EQ(enemy->health, 100.0f) << damage;
        EXPECT_EQ(enemy->pendingReaction, 0) << damage;
        EXPECT_EQ(enemy->lastAttacker, nullptr) << damage;
    }
    enemy->health = 0.0f;
    EXPECT_FALSE(enemy->DamageHealth(player, 50.0f, 0, true));
    EXPECT_EQ(enemy->health, 0.0f);
    EXPECT_EQ(enemy->hitThisFrame, 0);
}

// A hit brings the health down and kills once its whole part is gone: 0.9
// left is dead, with the death run (health exactly 0).
TEST_F(CharacterDamage, TheHitThatLeavesLessThanOnePointKills)
{
    EXPECT_FALSE(enemy->DamageHealth(player, 40.0f, 0, false));
    EXPECT_EQ(enemy->health, 60.0f);
    EXPECT_EQ(enemy->lastAttacker, player);
    EXPECT_EQ(enemy->hitThisFrame, 1);
    EXPECT_TRUE(enemy->DamageHealth(player, 59.1f, 0, false));
    EXPECT_EQ(enemy->health, 0.0f);
    EXPECT_EQ(enemy->deathKind, 2);
    EXPECT_FALSE(enemy->DamageHealth(player, 10.0f, 0, false));
}

// Without a stagger the reaction follows the damage: above 10 medium, above
// 35 heavy; a vehicle always flinches and a melee attacker staggers.
TEST_F(CharacterDamage, ReactionFollowsTheDamage)
{
    enemy->m_flags |= GameObject::kFlagFlashBlindable;
    enemy->damageReactionChance = 100;
    enemy->damageFlinchChance = 0;
    const struct
    {
        float damage;
        std::int32_t reaction;
    } cases[] = {{10.0f, 1}, {10.5f, 2}, {35.0f, 2}, {35.5f, 3}};
    for (const auto& c : cases) {
        enemy->health = 100.0f;
        enemy->ClearReaction();
        enemy->DamageHealth(player, c.damage, 0, true);
        EXPECT_EQ(enemy->pendingReaction, c.reaction) << c.damage;
    }

    enemy->health = 100.0f;
    enemy->ClearReaction();
    enemy->damageReactionChance = 0;
    player->pendingAction = Character::kActionMelee;
    enemy->DamageHealth(player, 5.0f, 0, true);
    EXPECT_EQ(enemy->pendingReaction, 4);

    Character* tank = level.AddCharacter("Tank", 2, {0, 0, 300}, GameObject::kTypeVehicle);
    tank->maxHealthBase = 100;
    tank->health = 100.0f;
    tank->DamageHealth(nullptr, 5.0f, 0, false);
    EXPECT_EQ(tank->pendingReaction, 1);
}

// The stagger of a flinching soldier by where the attacker stands: behind,
// at each side (the reticle's zone 2 marks the shot of a human), and in
// front.
TEST_F(CharacterDamage, StaggerFacesTheAttacker)
{
    enemy->m_flags |= GameObject::kFlagFlashBlindable;
    enemy->m_rotation.Y = 0.0f;
    // Facing +z: yaw - 90 degrees looks along +x, yaw + 90 along -x.
    const vector3df forward = enemy->GetForwardVector();
    const vector3df right(1.0f, 0.0f, 0.0f);
    const struct
    {
        vector3df offset;
        bool directional;
        std::int32_t zone;
        std::int32_t reaction;
    } cases[] = {
        {forward * 200.0f, false, 0, 5}, {forward * -200.0f, true, 0, 7}, {right * 200.0f, true, 2, 8},
        {right * 200.0f, true, 0, 9},    {right * -200.0f, true, 2, 10},  {right * -200.0f, true, 0, 11},
        {forward * 200.0f, true, -1, 5}, {forward * 200.0f, true, 2, 8},
    };
    for (const auto& c : cases) {
        enemy->health = 100.0f;
        enemy->ClearReaction();
        enemy->damageReactionChance = 100;
        enemy->damageFlinchChance = 100;
        enemy->reticleHitZone = c.zone;
        player->m_position = enemy->m_position + c.offset;
        draws.Set({0, 0, 0});
        enemy->DamageHealth(player, 5.0f, 0, c.directional);
        EXPECT_EQ(enemy->pendingReaction, c.reaction) << c.offset.X << " " << c.offset.Z;
        EXPECT_EQ(enemy->damageFlinchChance, 0);
    }
}

// The player's health falling below half (60 to 40 of 100) is noticed once,
// with the sound at its nearest ally; a fall within the lower half (40 to
// 30) is not.
TEST_F(CharacterDamage, BelowHalfIsNoticedWhenCrossed)
{
    Character* ally = level.AddCharacter("Ally", 1, {0, 0, 200});
    player->health = 60.0f;
    player->DamageHealth(enemy, 20.0f, 0, false);
    AchievementsManager* achievements = AchievementsManager::singleton();
    // Hurt and below half health: both of the mission's unhurt flags are spoilt.
    EXPECT_TRUE(achievements->GetMissionFlag(AchievementsManager::kFlagE));
    EXPECT_TRUE(achievements->GetMissionFlag(AchievementsManager::kFlagF));
    ASSERT_EQ(Plays(7012), 1);
    for (const auto& play : gametest::RecordingSoundManager::Get().plays)
        if (play.soundId == 7012) {
            EXPECT_TRUE(play.hasPosition && play.position == ally->m_position);
        }
    EXPECT_EQ(Plays(6809), 1);
    EXPECT_EQ(Plays(8601), 1);

    achievements->SetMissionFlagF(true);
    player->DamageHealth(enemy, 10.0f, 0, false);
    EXPECT_EQ(player->health, 30.0f);
    EXPECT_FALSE(achievements->GetMissionFlag(AchievementsManager::kFlagF)) << "already below half";
    EXPECT_EQ(Plays(7012), 1);
}

// Regeneration waits after each hit for the difficulty's delay (halved by
// the armour upgrade 1), then comes back at 20 a second and stops exactly at
// the maximum.
TEST_F(CharacterDamage, RegenerationWaitsByDifficultyAndStopsAtTheMaximum)
{
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    const struct
    {
        std::int32_t difficulty;
        bool upgrade;
        float delay;
    } cases[] = {{0, false, 3000}, {1, false, 4000}, {2, false, 5000}, {3, false, 6000}, {3, true, 3000}};
    for (const auto& c : cases) {
        level.settings.currentDifficulty = c.difficulty;
        gametest::FreshLocalProfile(*Profile());
        if (c.upgrade)
            Profile()->SetItemBought(gametest::ArmorUpgradeItem(1));
        player->health = 100.0f;
        player->DamageHealth(enemy, 10.0f, 0, false);
        EXPECT_EQ(player->healthRegenDelay, c.delay) << c.difficulty;
    }

    level.settings.currentDifficulty = 0;
    gametest::FreshLocalProfile(*Profile());
    player->health = 50.0f;
    player->healthRegenDelay = 3000.0f;
    player->UpdateHealthRegeneration(2999);
    EXPECT_EQ(player->health, 50.0f);
    player->UpdateHealthRegeneration(501);
    EXPECT_FLOAT_EQ(player->health, 50.0f + 501 * 0.001f * 20.0f);
    player->health = 99.9f;
    player->UpdateHealthRegeneration(1000);
    EXPECT_EQ(player->health, 100.0f);

    // In single player only the player regenerates.
    enemy->health = 50.0f;
    enemy->UpdateHealthRegeneration(1000);
    EXPECT_EQ(enemy->health, 50.0f);
}

// The player's heartbeat: below 20 % the critical sound, from 20 to 32 % the
// low one, above it none; each change stops the other.
TEST_F(CharacterDamage, LowHealthSoundsFollowTheHealth)
{
    player->healthRegenDelay = 100000.0f;
    const struct
    {
        float health;
        std::int32_t state;
        std::vector<std::string> calls;
    } cases[] = {
        {30.0f, 1, {"SoundManager::StopSound 904 1000", "SoundManager::PlaySoundEx 903 2D"}},
        {10.0f, 2, {"SoundManager::StopSound 903 1000", "SoundManager::PlaySoundEx 904 2D"}},
        {50.0f, 0, {"SoundManager::StopSound 903 1000", "SoundManager::StopSound 904 1000"}},
    };
    for (const auto& c : cases) {
        CallLog::Clear();
        player->health = c.health;
        player->UpdateHealthRegeneration(16);
        EXPECT_EQ(player->lowHealthState, c.state) << c.health;
        std::vector<std::string> calls;
        for (const std::string& call : CallLog::Calls())
            if (call.rfind("SoundManager::StopSound 90", 0) == 0 || call.rfind("SoundManager::PlaySoundEx 90", 0) == 0)
                calls.push_back(call);
        EXPECT_EQ(calls, c.calls) << c.health;
    }
}

// In a cutscene the player cannot be hurt (the hit only marks itself), and
// scripted damage never takes its last point.
TEST_F(CharacterDamage, CutsceneSparesThePlayer)
{
    player->inCutscene = 1;
    EXPECT_FALSE(player->DamageHealth(enemy, 50.0f, 0, false));
    EXPECT_EQ(player->health, 100.0f);
    EXPECT_EQ(player->hitThisFrame, 1);
    EXPECT_FALSE(player->DamageHealth(enemy, 500.0f, 5, false));
    EXPECT_EQ(player->health, 1.0f);
}

// The player's armour points absorb what they can; the armour upgrade 7
// takes a quarter off first; the player's damage boost adds a half.
TEST_F(CharacterDamage, ArmourAndBoostChangeTheDamage)
{
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    player->characterFlags |= 0x80;
    const struct
    {
        std::int32_t points;
        bool upgrade;
        float health;
        std::int32_t pointsLeft;
    } cases[] = {{0, false, 80.0f, 0}, {30, false, 100.0f, 10}, {10, false, 90.0f, 0}, {0, true, 85.0f, 0}};
    for (const auto& c : cases) {
        gametest::FreshLocalProfile(*Profile());
        gametest::SetExtraArmor(*Profile(), c.points);
        if (c.upgrade)
            Profile()->SetItemBought(gametest::ArmorUpgradeItem(7));
        player->health = 100.0f;
        player->DamageHealth(enemy, 20.0f, 0, false);
        EXPECT_EQ(player->health, c.health) << c.points;
        EXPECT_EQ(Profile()->GetExtraArmorHP(), c.pointsLeft) << c.points;
    }

    ASSERT_TRUE(gametest::StartTimedBoost(*Profile()));
    enemy->DamageHealth(player, 10.0f, 1, false);
    EXPECT_EQ(enemy->health, 85.0f);
}

// A grenade on a turret hurts the player at 0.4; the player's own grenade
// does nothing while it rides; the slow-motion blast slows the World.
TEST_F(CharacterDamage, GrenadesAndBlastsOnThePlayer)
{
    player->mountedOnTurret = 1;
    Grenade* grenade = level.AddGrenade({0, 0, 100}, enemy);
    player->DamageHealth(grenade, 50.0f, 0, false);
    EXPECT_EQ(player->health, 80.0f);

    player->mountedOnTurret = 0;
    player->m_attachParent = enemy;
    Grenade* own = level.AddGrenade({0, 0, 100}, player, "Own");
    EXPECT_FALSE(player->DamageHealth(own, 50.0f, 0, false));
    EXPECT_EQ(player->health, 80.0f);
    player->m_attachParent = nullptr;

    auto* blast = level.AddKind<GameObject>("Blast", 0, 1309, {0, 0, 100});
    player->DamageHealth(blast, 1.0f, 0, false);
    EXPECT_EQ(player->slowMotionTime, 2500);
    EXPECT_EQ(level.world.m_targetTimeScale, 0.5f);
}

// Kill deals the whole health: an ordinary death, or the scripted one.
TEST_F(CharacterDamage, KillDealsTheWholeHealth)
{
    enemy->Kill(player, true);
    EXPECT_EQ(enemy->health, 0.0f);
    EXPECT_EQ(enemy->deathKind, 2);
    Character* guard = level.AddCharacter("Guard", 2, {0, 0, -300});
    guard->maxHealthBase = 100;
    guard->health = 70.0f;
    guard->Kill(player, false);
    EXPECT_EQ(guard->health, 0.0f);
    EXPECT_EQ(guard->deathKind, 7);
}

// The melee strike: a target in front takes the record's unarmed damage as
// melee; one behind takes nothing; the cooldown starts either way.
TEST_F(CharacterDamage, MeleeStrikesOnlyInFront)
{
    player->GetCharacterRecord()->words[Structs::Character::kUnarmedDamage] = 30;
    player->m_rotation.Y = 0.0f;
    enemy->m_position = player->m_position + player->GetForwardVector() * 100.0f;
    player->meleeTarget = enemy;
    player->ApplyMeleeHit();
    EXPECT_EQ(player->meleeCooldown, 2000);
    EXPECT_EQ(enemy->health, 70.0f);

    enemy->m_position = player->m_position - player->GetForwardVector() * 100.0f;
    player->meleeCooldown = 0;
    player->ApplyMeleeHit();
    EXPECT_EQ(player->meleeCooldown, 2000);
    EXPECT_EQ(enemy->health, 70.0f);

    // A kill of an unalerted target is a stealth kill.
    enemy->m_position = player->m_position + player->GetForwardVector() * 100.0f;
    enemy->health = 10.0f;
    enemy->alertLevel = 0;
    player->ApplyMeleeHit();
    EXPECT_EQ(enemy->health, 0.0f);
    EXPECT_EQ(AchievementsManager::singleton()->GetTally(), 1);
}

// A client does not lower health for its own hits: it sends "kHit" to the
// server and answers false; while it dispatches the server's messages the
// hit applies.
TEST_F(CharacterDamage, ClientLeavesItsHitsToTheServer)
{
    Match(false);
    bool killed = true;
    const std::string log = gametest::SyncLog([&] { killed = enemy->DamageHealth(player, 40.0f, 0, false); });
    EXPECT_FALSE(killed);
    EXPECT_EQ(enemy->health, 100.0f);
    EXPECT_TRUE(gametest::Contains(log, "message: kHit --")) << log;

    level.synchronizer.m_processingMessages = true;
    enemy->DamageHealth(player, 40.0f, 0, false);
    level.synchronizer.m_processingMessages = false;
    EXPECT_EQ(enemy->health, 60.0f);
}

// The server finds who dealt a hit: the character, a grenade's thrower, a
// killstreak object's or perk device's launcher; it stores the source and
// ignores friendly fire.
TEST_F(CharacterDamage, ServerResolvesTheSourceOfAHit)
{
    Match(true);
    // Grenade id 8 sorts to index 2 (the highest rank).
    contentkit::GrenadeSource first, second, third;
    first.grenadeId = 1;
    second.grenadeId = 8;
    second.unlockRank = 9;
    third.grenadeId = 2;
    level.tables.SetGrenades({first, second, third});
    // Killstreak 1 brings the drones; the claymore (perk 11) syncs as 7.
    std::vector<contentkit::KillStreakSource> streaks(2);
    streaks[1].metatypes = {1400};
    level.tables.SetKillStreaks(streaks);
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    perks[11].syncId = 7;
    level.tables.SetPerks(perks);
    Grenade* grenade = level.AddMatchGrenade({0, 0, 100}, player, 8);
    auto* drone = level.AddKind<GameObject>("Drone", 0, 1400, {0, 0, 100});
    drone->m_launcher = player;
    auto* device = level.AddKind<GameObject>("Device", 0, 923, {0, 0, 100});
    device->m_launcher = player;

    const struct
    {
        GameObject* attacker;
        std::int32_t type;
        std::int32_t kind;
        std::int32_t id;
    } cases[] = {{player, 3, 0, 3}, {grenade, 0, 1, 2}, {drone, 0, 2, 1}, {device, 0, 3, 7}};
    for (const auto& c : cases) {
        enemy->health = 100.0f;
        enemy->DamageHealth(c.attacker, 10.0f, c.type, false);
        EXPECT_EQ(enemy->health, 90.0f) << c.attacker->GetName();
        EXPECT_EQ(enemy->lastDamageKind, c.kind) << c.attacker->GetName();
        EXPECT_EQ(enemy->lastDamageType, c.id) << c.attacker->GetName();
        EXPECT_EQ(enemy->lastAttacker, player) << c.attacker->GetName();
    }

    Character* mate = level.AddCharacter("Mate", 1, {0, 0, 400});
    mate->m_team = 1;
    level.synchronizer.m_playerSlots[2].player = mate;
    EXPECT_FALSE(enemy->DamageHealth(mate, 10.0f, 0, false));
    EXPECT_EQ(enemy->health, 90.0f);

    // A victim outside the player slots is refused by the server's gate.
    level.synchronizer.m_playerSlots[1].player = nullptr;
    EXPECT_FALSE(enemy->DamageHealth(player, 10.0f, 0, false));
    EXPECT_EQ(enemy->health, 90.0f);
}

// The server's armour perks: the flat reduction for bullets, both for
// melee; a grenade without a record is logged and only the flat one applies.
TEST_F(CharacterDamage, ServerArmourPerksByTheSource)
{
    Match(true);
    enemy->characterFlags |= 0x80;
    enemy->perks.AddPerk(24);
    enemy->perks.AddPerk(22);
    // The armour perks' values and the attacker's perk-26 bonus.
    const std::map<std::int32_t, std::vector<std::int32_t>> values = {
        {24, {5, 0, 0}}, {22, {50, 0, 0}}, {26, {50, 0, 0}}};
    level.tables.SetPerkValues(values);
    enemy->CreateNetworkState();
    const struct
    {
        std::int32_t type;
        float health;
    } cases[] = {{0, 85.0f}, {4, 92.5f}};
    for (const auto& c : cases) {
        enemy->health = 100.0f;
        enemy->DamageHealth(player, 20.0f, c.type, false);
        EXPECT_EQ(enemy->health, c.health) << c.type;
    }

    // Grenade id 4 pierces armour (both reductions); id 6 has no record.
    gametest::ProgressionTables tables;
    contentkit::GrenadeSource piercing;
    piercing.grenadeId = 4;
    tables.SetGrenades({piercing});
    tables.SetPerkValues(values);
    enemy->health = 100.0f;
    enemy->DamageHealth(level.AddMatchGrenade({0, 0, 100}, player, 4), 20.0f, 0, false);
    EXPECT_EQ(enemy->health, 92.5f);
    enemy->health = 100.0f;
    Grenade* grenade = level.AddMatchGrenade({0, 0, 100}, player, 6);
    gametest::LogFilterScope logs(true, 0);
    gametest::ConsoleCapture console;
    enemy->DamageHealth(grenade, 20.0f, 0, false);
    EXPECT_TRUE(gametest::Contains(console.Take(), "Character::DamageHealth - GrenadeMP not found for type -1"));
    EXPECT_EQ(enemy->health, 85.0f);

    // A flashed or stunned victim takes the attacker's perk-26 bonus; one
    // without a network state is logged and takes none.
    player->perks.AddPerk(26);
    enemy->perks = PerkSet(MultiplayerManager::GetPerks().GetPerkCount());
    enemy->GetNetworkState()[Character::kStateByteWeapon] = 0x20;
    enemy->health = 100.0f;
    enemy->DamageHealth(player, 20.0f, 0, false);
    EXPECT_EQ(enemy->health, 70.0f);
    enemy->DestroyNetworkState();
    gametest::ConsoleCapture missing;
    enemy->health = 100.0f;
    enemy->DamageHealth(player, 20.0f, 0, false);
    EXPECT_TRUE(gametest::Contains(
        missing.Take(), "Character::DamageHealth - Sync state character human doesn't exist for a character"));
    EXPECT_EQ(enemy->health, 80.0f);
}

// A soldier that always takes its last stand survives a lethal hit by a
// character with its health back; one without a one-handed last weapon
// dies.
TEST_F(CharacterDamage, LastStandSavesASoldier)
{
    std::vector<std::unique_ptr<Weapon>> arms;
    for (bool oneHanded : {false, true}) {
        auto* record = new Structs::Weapon;
        record->oneHanded = oneHanded ? 1 : 0;
        arms.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, record, enemy, nullptr));
    }
    gametest::GiveWeapons(enemy, {arms[0].get(), arms[1].get()});
    enemy->lastStandChance = -1;
    EXPECT_FALSE(enemy->DamageHealth(player, 150.0f, 0, false));
    EXPECT_EQ(enemy->health, 100.0f);
    EXPECT_TRUE(enemy->HasLastStandReaction());

    Character* guard = level.AddCharacter("Guard", 2, {0, 0, -300});
    guard->maxHealthBase = 100;
    guard->health = 100.0f;
    guard->lastStandChance = -1;
    EXPECT_TRUE(guard->DamageHealth(player, 150.0f, 0, false));
    EXPECT_EQ(guard->health, 0.0f);
}

// A hurt player in single player: the screen's low-health effect below half,
// the hint once the hint time ran out below 45 %, and a broken sprint.
TEST_F(CharacterDamage, HurtPlayerGetsTheHintAndLosesItsSprint)
{
    player->sprintTime = 900;
    player->lowHealthHintTime = 5001;
    player->DamageHealth(enemy, 20.0f, 0, false);
    EXPECT_EQ(player->lowHealthHint, 0);
    EXPECT_EQ(level.gameplay.postEffect, -1);
    EXPECT_EQ(player->sprintTime, 0);
    EXPECT_EQ(player->sprintMarker, 1);
    EXPECT_EQ(player->sprintRampMs, 1500);
    player->DamageHealth(enemy, 40.0f, 0, false);
    EXPECT_EQ(player->lowHealthHint, 1);
    EXPECT_EQ(player->lowHealthHintTime, 0);
    EXPECT_EQ(level.gameplay.postEffect, 2) << "the low-health post effect";
}

// In a match health comes back after 5000 ms on the server only, for every
// character below its maximum.
TEST_F(CharacterDamage, MatchRegenerationRunsOnTheServer)
{
    for (bool server : {true, false}) {
        Match(server);
        enemy->health = 50.0f;
        enemy->healthRegenDelay = 0.0f;
        enemy->UpdateHealthRegeneration(1000);
        EXPECT_EQ(enemy->health, server ? 70.0f : 50.0f) << server;
    }
    level.Network(true);
    enemy->health = 100.0f;
    enemy->DamageHealth(player, 10.0f, 0, false);
    EXPECT_EQ(enemy->healthRegenDelay, 5000.0f);
}

// Automatic play: the player's enabled, living enemies active for more than
// 800 ms fall; a newcomer stays.
TEST_F(CharacterDamage, AutomaticPlayDefeatsSettledEnemies)
{
    Character* newcomer = level.AddCharacter("Newcomer", 2, {0, 0, -300});
    newcomer->maxHealthBase = 100;
    newcomer->health = 100.0f;
    level.world.m_time = 1000;
    enemy->m_activationTime = 100;
    newcomer->m_activationTime = 200;
    for (Character* c : {enemy, newcomer})
        c->m_flags |= GameObject::kFlagEnabled;
    player->DefeatEnemiesAutomatically();
    EXPECT_EQ(enemy->health, 0.0f);
    EXPECT_EQ(newcomer->health, 100.0f);
}

// A remote player's record on a client: the server's health (the drop
// replayed as damage by the last attacker), a fresh character ignoring a
// dead record, the weapon index only within the inventory, the effects;
// a record too short for the character's fields changes none of them.
TEST_F(CharacterDamage, ClientAppliesARemotePlayersRecord)
{
    Match(false);
    enemy->m_flags |= GameObject::kFlagRemotePlayer;
    std::vector<std::unique_ptr<Weapon>> arms;
    for (std::int32_t i = 0; i < 2; ++i)
        arms.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, new Structs::Weapon, enemy, nullptr));
    gametest::GiveWeapons(enemy, {arms[0].get(), arms[1].get()});
    enemy->currentWeaponIndex = 0;
    // Health (10 bits), attacker slot 0, weapon index, flash and stun, damage type 3.
    const auto record = [](std::int32_t health, std::int32_t weapon, std::uint8_t effects) {
        std::vector<std::uint8_t> bytes(10, 0);
        bytes[4] = static_cast<std::uint8_t>(health & 0xFF);
        bytes[5] = static_cast<std::uint8_t>(health >> 8);
        bytes[6] = static_cast<std::uint8_t>(weapon | effects);
        bytes[7] = 3 << 4;
        return bytes;
    };
    level.synchronizer.m_processingMessages = true;

    std::vector<std::uint8_t> dead = record(0, 0, 0);
    EXPECT_TRUE(enemy->ReadNetworkSnapshot(dead.data(), dead.size()));
    EXPECT_EQ(enemy->health, 100.0f);

    level.world.m_time = 5000;
    CallLog::Clear();
    std::vector<std::uint8_t> hurt = record(70, 1, 0x60);
    EXPECT_TRUE(enemy->ReadNetworkSnapshot(hurt.data(), hurt.size()));
    EXPECT_EQ(enemy->health, 70.0f);
    EXPECT_EQ(enemy->lastAttacker, player);
    EXPECT_EQ(enemy->lastDamageType, 3);
    EXPECT_EQ(enemy->currentWeaponIndex, 1);
    EXPECT_EQ(enemy->availableWeaponCount, 1);
    EXPECT_EQ(enemy->flashTime, 1000);
    EXPECT_EQ(enemy->stunTime, 1000);

    // Index 31 lies beyond the two weapons.
    std::vector<std::uint8_t> stray = record(70, 31, 0);
    EXPECT_TRUE(enemy->ReadNetworkSnapshot(stray.data(), stray.size()));
    EXPECT_EQ(enemy->currentWeaponIndex, 1);
    EXPECT_EQ(enemy->flashTime, 0);

    std::vector<std::uint8_t> low = record(10, 0, 0x60);
    enemy->ReadNetworkSnapshot(low.data(), 4);
    EXPECT_EQ(enemy->health, 70.0f);
    EXPECT_EQ(enemy->currentWeaponIndex, 1);
    level.synchronizer.m_processingMessages = false;
}

} // namespace
