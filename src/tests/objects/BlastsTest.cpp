#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "support/CallLog.h"
#include "support/ProgressionTables.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/RecordingSoundManager.h"

namespace {

using gametest::CombatLevel;
using zanith::core::vector3df;
using Calls = std::vector<std::string>;

// Blasts go off 70 units above the object: a grenade at y -70 flashes at
// the origin.
const vector3df kGrenadeAt(0, -70, 0);

class Blasts : public ::testing::Test
{
protected:
    // Sound ids played, in order.
    static std::vector<std::int32_t> Played()
    {
        std::vector<std::int32_t> ids;
        for (const gametest::RecordedSounds::Play& play : gametest::RecordingSoundManager::Get().plays)
            ids.push_back(play.soundId);
        return ids;
    }

    gametest::LogFilterScope filters{false, 0};
    CombatLevel level;
};

// A flash 1000 units from the player, radius 3000: two thirds of 4000 ms
// (4500 in a match) when the player sees it; behind the player, nothing in
// single player and two thirds of 2925 ms, weak, in a match. The glare
// shows either way.
TEST_F(Blasts, FlashBlindsThePlayerByWhereItGoesOff)
{
    Character* player = level.AddPlayer({1000, 0, 0});
    Grenade* grenade = level.AddGrenade(kGrenadeAt, player);
    std::uint8_t networkState[16] = {};
    struct Case
    {
        const char* name;
        bool networked;
        bool projectable;
        std::int32_t x;
        Calls dazed;
        bool flagged;
    };
    const Case cases[] = {
        {"seen", false, true, 640, {"Player blinded 2666 strong"}, true},
        {"seen in a match", true, true, 640, {"Player blinded 3000 strong"}, true},
        {"behind", false, false, 640, {}, false},
        {"off the right edge", false, true, 1280, {}, false},
        {"behind in a match", true, false, 640, {"Player blinded 1950 weak"}, true},
    };
    for (const Case& c : cases) {
        gametest::RecordingSoundManager::Get().plays.clear();
        level.hud.flashOverlayAlpha = 0;
        level.hud.m_flashAlpha = 0.0f;
        player->m_flags &= ~GameObject::kFlagRoomActivator;
        player->m_networkState = c.networked ? networkState : nullptr;
        level.rooms.scene.m_projectable = c.projectable;
        level.rooms.scene.m_projectedPoint[0] = c.x;
        level.rooms.scene.m_projectedPoint[1] = 360;
        grenade->ApplyFlashBlast(3000);
        EXPECT_EQ(level.Dazed(), c.dazed) << c.name;
        // The ringing comes with the blindness.
        EXPECT_EQ(Played(), c.dazed.empty() ? std::vector<std::int32_t>{}
                                            : std::vector<std::int32_t>{GameObject::kSoundBlastRinging})
            << c.name;
        // The glare lights the HUD's flash overlay at full strength.
        EXPECT_EQ(level.hud.flashOverlayAlpha, 255) << c.name;
        EXPECT_EQ(level.hud.m_flashAlpha, 255.0f) << c.name;
        EXPECT_EQ((player->m_flags & GameObject::kFlagRoomActivator) != 0, c.flagged) << c.name;
    }
    player->m_networkState = nullptr;
}

// A wall hides a flash but not a concussion; characters that are not
// players are blinded 6500 ms and flagged; the player is concussed for its
// share of 7000 ms and hears the ringing.
TEST_F(Blasts, WallsStopFlashesNotConcussions)
{
    level.AddWall({-600, -200, -200}, {-500, 200, 200});
    Character* player = level.AddPlayer({600, 0, 0});
    Character* open = level.AddCharacter("Open", 2, {0, 0, 1500});
    Character* hidden = level.AddCharacter("Hidden", 2, {-1000, 0, 0});
    GameObject* flare = level.AddKind<GameObject>("Flare", 0, 0, kGrenadeAt);
    level.rooms.scene.m_projectedPoint[0] = 640;
    level.rooms.scene.m_projectedPoint[1] = 360;

    flare->ApplyFlashBlast(3000);
    EXPECT_EQ(level.Dazed(), (Calls{"Player blinded 3200 strong", "Open blinded 6500"}));
    EXPECT_TRUE(open->m_flags & GameObject::kFlagRoomActivator);
    EXPECT_FALSE(hidden->m_flags & GameObject::kFlagRoomActivator);

    gametest::RecordingSoundManager::Get().plays.clear();
    EXPECT_TRUE(player->m_flags & GameObject::kFlagRoomActivator);
    player->m_flags &= ~GameObject::kFlagRoomActivator;
    open->m_flags &= ~GameObject::kFlagRoomActivator;
    flare->ApplyConcussionBlast(1200);
    EXPECT_EQ(level.Dazed(), (Calls{"Player dazed 3500", "Hidden blinded 6500"}));
    EXPECT_EQ(Played(), std::vector<std::int32_t>{GameObject::kSoundBlastRinging});
    EXPECT_TRUE(hidden->m_flags & GameObject::kFlagRoomActivator);
    EXPECT_FALSE(player->m_flags & GameObject::kFlagRoomActivator);
    EXPECT_FALSE(open->m_flags & GameObject::kFlagRoomActivator);
}

// Who a blast may reach, among characters of the three factions: the
// thrower's faction spares its own enemies (faction 2); the
// inactive, the models handed back, non-humanoids, characters neither
// blindable nor players, and those without the blast's bit are left alone.
TEST_F(Blasts, SkipRules)
{
    Character* player = level.AddPlayer({0, 0, 100});
    level.AddCharacter("Ally", 1, {0, 0, -100});
    level.AddCharacter("Neutral", 3, {-100, 0, 0});
    Character* guard = level.AddCharacter("Guard", 2, {100, 0, 0});
    level.AddCharacter("Inactive", 2, {0, 0, 200})->m_runtimeFlags |= GameObject::kRuntimeInactive;
    level.AddCharacter("Returned", 2, {0, 0, 200})->m_runtimeFlags |= GameObject::kRuntimeSceneObjectReturned;
    level.AddCharacter("Drone", 2, {0, 0, 200})->headBone = nullptr;
    level.AddCharacter("Stoic", 2, {0, 0, 200})->m_flags &= ~GameObject::kFlagFlashBlindable;
    level.AddCharacter("Unaffected", 2, {0, 0, 200})->characterFlags &=
        ~(Character::kCharacterFlashBlasts | Character::kCharacterConcussionBlasts);
    // The player is reached without being blindable.
    player->m_flags &= ~GameObject::kFlagFlashBlindable;
    level.rooms.scene.m_projectedPoint[0] = 640;
    level.rooms.scene.m_projectedPoint[1] = 360;

    Grenade* enemyGrenade = level.AddGrenade(kGrenadeAt, guard, "EnemyGrenade");
    enemyGrenade->ApplyFlashBlast(3000);
    EXPECT_EQ(level.Dazed(), (Calls{"Player blinded 3866 strong", "Ally blinded 6500", "Neutral blinded 6500"}));
    enemyGrenade->ApplyConcussionBlast(1200);
    EXPECT_EQ(level.Dazed(), (Calls{"Player dazed 6416", "Ally blinded 6500", "Neutral blinded 6500"}));

    Grenade* playerGrenade = level.AddGrenade(kGrenadeAt, player, "PlayerGrenade");
    playerGrenade->ApplyFlashBlast(3000);
    EXPECT_EQ(level.Dazed(), (Calls{"Player blinded 3866 strong", "Ally blinded 6500", "Neutral blinded 6500",
                                    "Guard blinded 6500"}));
}

// A radius of 0 or less reaches nobody, and the flagged objects' table is
// rebuilt all the same.
TEST_F(Blasts, NoRadiusReachesNobodyButTheTableIsRebuilt)
{
    level.AddPlayer({0, 0, 0});
    level.AddCharacter("Guard", 2, {0, 70, 0});
    GameObject* flare = level.AddKind<GameObject>("Flare", 0, 0, kGrenadeAt);
    GameObject* alarm = level.AddKind<GameObject>("Alarm", 0, 0, {});
    for (const std::int32_t radius : {0, -5}) {
        for (const bool flash : {true, false}) {
            alarm->m_flags &= ~GameObject::kFlagRoomActivator;
            level.world.RebuildRoomActivators();
            alarm->m_flags |= GameObject::kFlagRoomActivator;
            gametest::RecordingSoundManager::Get().plays.clear();
            flash ? flare->ApplyFlashBlast(radius) : flare->ApplyConcussionBlast(radius);
            EXPECT_TRUE(level.Dazed().empty()) << radius;
            EXPECT_TRUE(Played().empty()) << radius;
            std::int32_t count = 0;
            GameObject** flagged = level.world.GetRoomActivators(&count);
            ASSERT_EQ(count, 1) << radius;
            EXPECT_EQ(flagged[0], alarm);
        }
    }
}

// A wall's face at z = 0 from x -100 to 100 and y 0 to 200: solid only
// where all four rays, 40 units each way along the face, find it.
TEST_F(Blasts, SurfaceSquareNeedsAllFourRays)
{
    level.AddWall({-100, 0, -20}, {100, 200, 0});
    GameObject* probe = level.AddKind<GameObject>("Probe", 0, 0, {});
    struct Case
    {
        vector3df point;
        bool solid;
    };
    const Case cases[] = {
        {{0, 100, 0}, true},   {{-55, 55, 0}, true},  {{80, 100, 0}, false},
        {{-80, 100, 0}, false}, {{0, 180, 0}, false}, {{0, 20, 0}, false},
    };
    for (const Case& c : cases) {
        RayCastResult hit;
        hit.distance = 10.0f;
        const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        std::copy(corners, corners + 9, hit.triangle);
        hit.hitPoint[0] = c.point.X;
        hit.hitPoint[1] = c.point.Y;
        hit.hitPoint[2] = c.point.Z;
        EXPECT_EQ(probe->IsSurfaceSquareSolid(hit), c.solid) << c.point.X << " " << c.point.Y;
    }
}

// One victim of an explosion: full damage inside 0.66 of the reach (size +
// radius), falling to nothing at the reach; large metatypes count 300
// units and a rocket's own target is always hit; perk 4 takes its share
// off; a positive damage adds the extra and never deals 0.
// Hits count kills only: this victim survives every blast.
TEST_F(Blasts, ExplosionDamageFallsOffWithDistance)
{
    Character* victim = level.AddCharacter("Victim", 2, {});
    Rocket* rocket = level.AddRocket({}, nullptr);
    GameObject* bomb = level.AddKind<GameObject>("Bomb", 0, 0, {});
    struct Case
    {
        const char* name;
        GameObject* exploding;
        float distance;
        std::int32_t damage;
        std::int32_t extra;
        std::int32_t metatype;
        bool target;
        std::int32_t armour;
        bool flag;
        std::int32_t result;
        std::string dealt;
    };
    // Size 50, radius 450: a reach of 500.
    const Case cases[] = {
        {"at 0.8 of the reach", bomb, 400, 100, 0, 0, false, 0, true, 1, "30"},
        {"with an extra", bomb, 400, 100, 7, 0, false, 0, false, 1, "37"},
        {"inside 0.66", bomb, 320, 100, 0, 0, false, 0, true, 1, "100"},
        {"at the reach", bomb, 500, 100, 0, 0, false, 0, true, 0, ""},
        {"nearly out: never 0", bomb, 499.5f, 100, 0, 0, false, 0, true, 1, "1"},
        {"no damage stays 0", bomb, 499.5f, 0, 5, 0, false, 0, true, 1, ""},
        {"a large victim", bomb, 600, 100, 0, 2045, false, 0, true, 1, "30"},
        {"a rocket's target", rocket, 5000, 100, 0, 2043, true, 0, true, 1, "100"},
        {"a large non-target", rocket, 5000, 100, 0, 2046, false, 0, true, 0, ""},
        {"blast armour", bomb, 100, 100, 0, 0, false, 50, true, 1, "50"},
    };
    for (const Case& c : cases) {
        CallLog::Clear();
        victim->m_position = {c.distance, 0, 0};
        victim->m_metatype = c.metatype;
        victim->maxHealthBase = 100000;
        victim->health = 100000.0f;
        rocket->SetLinkedObject(c.target ? victim : nullptr);
        victim->perks = PerkSet(gametest::kPerkCount);
        level.tables.SetPerkValues({{4, {c.armour, 0}}});
        if (c.armour)
            victim->perks.AddPerk(4);
        std::int32_t hits = 0;
        const gametest::HealthWatch watch({victim});
        EXPECT_EQ(c.exploding->DamageByExplosion(hits, c.damage, c.extra, 450, victim, bomb, c.flag), c.result)
            << c.name;
        EXPECT_EQ(watch.Hurt(), c.dealt.empty() ? Calls{} : Calls{"Victim " + c.dealt + " from Bomb"}) << c.name;
        EXPECT_EQ(hits, 0) << c.name;
    }
    // A blast that kills a humanoid counts it.
    victim->m_position = {100, 0, 0};
    victim->health = 10.0f;
    std::int32_t hits = 0;
    EXPECT_EQ(bomb->DamageByExplosion(hits, 100, 0, 450, victim, bomb, true), 1);
    EXPECT_EQ(hits, 1);
}

// Hits count only for damage applied to humanoids; a grenade shakes a
// player's arms within size + 4 × radius even out of reach.
TEST_F(Blasts, HitCountsAndGrenadeShake)
{
    Character* player = level.AddPlayer({});
    Grenade* grenade = level.AddGrenade({}, nullptr);
    GameObject* bomb = level.AddKind<GameObject>("Bomb", 0, 0, {});
    Character* tank = level.AddCharacter("Tank", 2, {100, 0, 0}, GameObject::kTypeVehicle);
    tank->headBone = nullptr;
    std::int32_t hits = 0;
    EXPECT_EQ(bomb->DamageByExplosion(hits, 10, 0, 450, tank, bomb, true), 1);
    EXPECT_EQ(hits, 0);
    tank->headBone = gametest::KitHeadBone();
    tank->m_damageApplied = false;
    EXPECT_EQ(bomb->DamageByExplosion(hits, 10, 0, 450, tank, bomb, true), 1);
    EXPECT_EQ(hits, 0);

    // Radius 100 with size 50: reach 150, shaken up to 450.
    struct Case
    {
        GameObject* exploding;
        float distance;
        std::int32_t result;
        bool shaken;
    };
    const Case cases[] = {{grenade, 100, 1, true}, {grenade, 400, 1, true}, {grenade, 460, 0, false},
                          {bomb, 400, 0, false}};
    for (const Case& c : cases) {
        player->fpArms->StopCameraShake();
        player->fpArms->shakeKind = -1;
        player->m_position = {c.distance, 0, 0};
        EXPECT_EQ(c.exploding->DamageByExplosion(hits, 10, 0, 100, player, c.exploding, true), c.result)
            << c.distance;
        // Kind 4 at strength 1.0: 600 ms at 0.85.
        EXPECT_EQ(player->fpArms->shakeKind, c.shaken ? 4 : -1) << c.distance;
        EXPECT_EQ(player->fpArms->shakeTimerA, c.shaken ? 600 : 0) << c.distance;
        EXPECT_EQ(player->fpArms->shakeChannelWeights[1], c.shaken ? 0.85f : 0.0f) << c.distance;
    }
}

} // namespace
