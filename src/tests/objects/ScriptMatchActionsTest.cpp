/*
 * Runs ExecuteMatchAction with numbered script actions on small levels and checks what each one
 * changes. ScriptExplosions covers explosions (93, 94) and flash and concussion blasts (96, 97)
 * through one victim's health and flash time, in a world without a match. ScriptEmp covers the
 * pulse (95) through the m_lifeTime of players and devices of two teams. ScriptZones and
 * ScriptFlagZones put a character into a zone's watch list, run 400 to 402, and read zone
 * membership, team score or the captured log. Global state such as Gameplay::s_instance and the
 * call log is set up before each explosion test and cleared after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "records/Character.h"
#include "records/GameObjectBasic.h"
#include "records/SpawnPoint.h"
#include "support/CallLog.h"
#include "shell/Gameplay.h"
#include "weapons/Grenade.h"
#include "weapons/Rocket.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"
#include "weapons/TriggerZone.h"
#include "multiplayer/SyncContext.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitObjects.h"
#include "world/World.h"
#include "support/SyncRole.h"
#include "support/RecordingKinds.h"

namespace {

using gametest::MatchLevel;

// The log category that the pulse and zone tests capture. The missing-radius warning of the
// explosions is captured under category 2 instead.
constexpr int kMatchCategory = 9;

// The health the call takes from the character; the health is given back
// afterwards, so that calls in a row each show their own damage.
float HealthLost(Character* character, const std::function<void()>& call)
{
    // 1000 is far above the damage dealt here (85 at most), so the loss is not cut short by the
    // health running out. Small whole numbers are exact in a float, which lets the tests compare
    // with EXPECT_EQ: 1000 - 960 is exactly 40.
    character->health = 1000.0f;
    call();
    const float lost = 1000.0f - character->health;
    character->health = 1000.0f;
    return lost;
}

// A trigger zone whose record holds the radius (value 10) and the damage.
std::unique_ptr<TriggerZone> MakeRadiusZone(World& world, std::int32_t radius, std::int32_t damage)
{
    // The zone is built the way a stored object is: fields are written to bytes, the basic record
    // first and the zone's own fields after it, and the bytes are read back into a record.
    gametest::BasicFields basic;
    basic.type = GameObject::kTypeTriggerZone;
    basic.name = "Charge";
    basic.damage = damage;
    gametest::TriggerZoneFields fields;
    fields.values[10] = radius;
    gametest::RecordBytes bytes;
    bytes.Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildTriggerZoneFields(fields));
    std::unique_ptr<Structs::GameObjectBasic> record = gametest::ReadObjectRecord(bytes.Get());
    // Bytes that do not parse give a null zone, so a caller has to check the result before using
    // it.
    if (!record)
        return nullptr;
    // release() hands over the raw pointer, so the unique_ptr here no longer frees the record.
    return std::make_unique<TriggerZone>(GameObject::kTypeTriggerZone, record.release(), nullptr, &world);
}

// A single-player level with a non-humanoid victim (so the damage kind
// shows in the damage taken) at the origin.
class ScriptExplosions : public ::testing::Test
{
protected:
    ScriptExplosions()
    {
        CallLog::Clear();
        // The object manager has to exist before the victim is added to the level.
        world.m_objectManager = new GameObjectManager(&world);
        Gameplay::s_instance = &gameplay;
        victim = gametest::AddToLevel(world, gametest::MakeCharacter("Victim", 2, 0, GameObject::kTypeCharacter,
                                                                     nullptr, &world));
        // No head bone by default; the blast test gives the victim one.
        victim->headBone = nullptr;
        // Runs after the victim was added, so that the collected characters include it.
        world.CollectCharacters();
    }
    ~ScriptExplosions() override
    {
        // The static pointer outlives the fixture, but the Gameplay it points to is a member. It
        // is cleared in the destructor body, before the members are destroyed, so it never
        // dangles.
        Gameplay::s_instance = nullptr;
        CallLog::Clear();
    }

    Gameplay gameplay;
    World world;
    Character* victim = nullptr;
};

TEST_F(ScriptExplosions, TheRadiusComesFromTheRecordOfKindsThatHoldOneAndTheArgumentOtherwise)
{
    // Radius 150 and damage 40. At 50 units the victim is within reach although the argument is 0,
    // so the radius must come from the record.
    auto zone = MakeRadiusZone(world, 150, 40);
    ASSERT_TRUE(zone);
    zone->m_position = {50.0f, 0.0f, 0.0f};
    EXPECT_EQ(HealthLost(victim, [&] { EXPECT_TRUE(zone->ExecuteMatchAction(93, 0)); }), 40.0f);

    // Out of the record's reach, but within the argument's.
    zone->m_position = {200.0f, 0.0f, 0.0f};
    // With argument 0, action 94 also falls back to the record's 150, which does not reach 200
    // units. With 2000 the argument sets the reach, and the same 40 damage arrives.
    EXPECT_EQ(HealthLost(victim, [&] { zone->ExecuteMatchAction(94, 0); }), 0.0f);
    EXPECT_EQ(HealthLost(victim, [&] { zone->ExecuteMatchAction(94, 2000); }), 40.0f);

    // A trigger-zone kind whose record is the basic one has no radius: one
    // warning, and the explosion reaches nobody.
    auto plain = gametest::MakePooledObject("Plain", 0, nullptr, &world, GameObject::kTypeTriggerZone);
    plain->m_record->damage = 40;
    std::string log;
    // The capture runs inside the health measurement, so a single action yields both the log and
    // the damage. The argument -3 does not serve as a radius either.
    EXPECT_EQ(HealthLost(victim, [&] { log = gametest::CaptureLog(2, 0, [&] { plain->ExecuteMatchAction(93, -3); }); }),
              0.0f);
    // The whole log is compared, so a second warning would fail here.
    EXPECT_EQ(log, "WARNING: Plain (type 1) has no explosion radius in its record: nothing explodes\n");
}

TEST_F(ScriptExplosions, RocketsOfVehiclesTakeTheVehiclesDamageAndOtherRocketsAndGrenadesTheirOwnKind)
{
    // A non-humanoid victim loses the damage plus the number of its kind, so each expected value
    // shows which object supplied which part. The vehicle has 80 and kind 5, the rocket 10 and
    // kind 2.
    auto vehicle = gametest::MakeCharacter("Truck", 1, 0, GameObject::kTypeVehicle, nullptr, &world);
    vehicle->m_record->damage = 80;
    vehicle->m_record->damageKind = 5;
    auto rocket = gametest::MakePlainKind<Rocket>("Rocket", 0, nullptr, &world, Rocket::kTypeRocket);
    rocket->m_record->damage = 10;
    rocket->m_record->damageKind = 2;

    std::vector<float> lost;
    // None of these objects has a radius in its record here, so the argument 300 sets the reach.
    // The losses are collected in call order and compared together at the end.
    const auto explode = [&](GameObject* object) {
        lost.push_back(HealthLost(victim, [&] { object->ExecuteMatchAction(93, 300); }));
    };
    rocket->m_shooter = vehicle.get();
    explode(rocket.get());
    // A vehicle without damage of its own leaves the rocket's damage but
    // still gives its kind.
    vehicle->m_record->damage = 0;
    explode(rocket.get());
    // Without a shooter the rocket falls back to its own damage and kind: 10 + 2 = 12.
    rocket->m_shooter = nullptr;
    explode(rocket.get());
    auto plain = gametest::MakePooledObject("Barrel", 0, nullptr, &world);
    plain->m_record->damage = 10;
    plain->m_record->damageKind = 2;
    explode(plain.get());
    auto grenade = gametest::MakePlainKind<Grenade>("Grenade", 0, nullptr, &world, GameObject::kTypeGrenade);
    grenade->m_record->damage = 10;
    grenade->m_record->damageKind = 2;
    explode(grenade.get());
    // In order: vehicle's damage and kind 80 + 5, rocket's damage with the vehicle's kind 10 + 5,
    // rocket alone 10 + 2, a plain object whose kind is not passed on 10 + 0, and the grenade 10 +
    // 2.
    EXPECT_EQ(lost, (std::vector<float>{85, 15, 12, 10, 12}));
}

// Characters, spawn points and the weapon family hold the radius in a field
// of their own record: 150 units reach a victim 50 away, not one 200 away.
TEST_F(ScriptExplosions, EachKindWithARadiusReadsItFromItsOwnField)
{
    std::vector<std::unique_ptr<GameObject>> sources;
    sources.push_back(gametest::MakeCharacter("Brute", 2, 0, GameObject::kTypeCharacter, nullptr, &world));
    // m_record is a pointer to the basic record, so the field is reached through a static_cast. It
    // is valid only because the object was made with the record that belongs to its type; the
    // casts below rely on the same pairing.
    static_cast<Structs::Character*>(sources.back()->m_record)->words[Structs::Character::kUnarmedRange] = 150;
    sources.push_back(gametest::MakeRecordKind<gametest::PooledObject>("Spawn", GameObject::kTypeSpawnPoint, nullptr,
                                                                      &world));
    static_cast<Structs::SpawnPoint*>(sources.back()->m_record)->words[Structs::SpawnPoint::kViewTest] = 150;
    // Weapons and turrets share one record type and the same radius field, so both go through the
    // same cast.
    for (std::int32_t type : {GameObject::kTypeWeapon, GameObject::kTypeTurret}) {
        sources.push_back(gametest::MakeRecordKind<gametest::PooledObject>("Gun", type, nullptr, &world));
        static_cast<Structs::Weapon*>(sources.back()->m_record)->field13 = 150;
    }
    sources.push_back(gametest::MakeRecordKind<gametest::PooledObject>("Scope", GameObject::kTypeWeaponAttachment,
                                                                      nullptr, &world));
    static_cast<Structs::WeaponAttachment*>(sources.back()->m_record)->penetrationThresholdAdd = 150;
    for (const std::unique_ptr<GameObject>& source : sources) {
        // Adds the object type to failure messages, which would otherwise not tell which pass of
        // the loop failed.
        SCOPED_TRACE(source->m_type);
        source->m_record->damage = 40;
        for (const float x : {50.0f, 200.0f}) {
            source->m_position = {x, 0.0f, 0.0f};
            // The argument is 0 throughout, so the reach of 150 can only come from the field set
            // above: 50 is hit for 40, 200 is not hit.
            EXPECT_EQ(HealthLost(victim, [&] { source->ExecuteMatchAction(93, 0); }), x < 150.0f ? 40.0f : 0.0f)
                << x;
        }
    }
}

TEST(ScriptMatchActions, AClientExplodesOnlyObjectsWithoutDamageOfTheirOwn)
{
    MatchLevel level(2);
    // Makes this side a client.
    gametest::SetSyncRole(false);
    level.world.CollectCharacters();
    GameObject* charge = level.Add("Charge", 0);
    // The charge sits right on the target, so distance cannot be why a hit is missing.
    charge->m_position = level.players[1][0]->GetPosition();
    // The client's hit deals nothing itself (the server answers with the
    // health), but the character knows the charge hit it.
    Character* target = level.players[1][0];
    // Starts from zero, so that an attacker counted later must come from the charge.
    target->recentAttackerCount = 0;
    charge->m_record->damage = 100;
    charge->ExecuteMatchAction(93, 200);
    // An object with damage of its own does not explode on a client. With the damage set to 0 the
    // same action does, and the target records the charge as its attacker.
    EXPECT_EQ(target->GetRecentAttackerCount(), 0);
    charge->m_record->damage = 0;
    charge->ExecuteMatchAction(93, 200);
    // An ASSERT, because the next line reads the first entry, which is only meaningful when the
    // count is 1.
    ASSERT_EQ(target->GetRecentAttackerCount(), 1);
    EXPECT_EQ(target->recentAttackers[0], charge);
}

class ScriptEmp : public ::testing::Test
{
protected:
    ScriptEmp()
    {
        emitter = level.Add("Emitter", 77);
        // The pulse takes its side from the owner: the emitter belongs to a player of team 0, so
        // team 1 is the enemy.
        emitter->m_ownerMP = level.players[0][1];
        // Against a range of 500, this enemy at 400 is inside and the next at 600 outside. The
        // third is 400 up, so height counts in the distance too.
        level.players[1][0]->m_position = {400.0f, 0.0f, 0.0f};
        level.players[1][1]->m_position = {0.0f, 0.0f, 600.0f};
        level.players[1][2]->m_position = {0.0f, 400.0f, 0.0f};
        // This enemy is already jammed for longer than the 7000 of a limited pulse, which shows
        // that a pulse does not shorten a running time.
        level.players[1][2]->m_lifeTime = 9000;
        level.players[0][2]->m_position = {10.0f, 0.0f, 0.0f};
        enemyDevice = level.Add("EnemyDevice", 0);
        enemyDevice->m_ownerMP = level.players[1][0];
        enemyDevice->m_position = {100.0f, 0.0f, 0.0f};
        allyDevice = level.Add("AllyDevice", 0);
        allyDevice->m_ownerMP = level.players[0][2];
        // The null entry checks that the pulse passes over empty places in the list.
        level.sync.m_networkObjects = {enemyDevice, allyDevice, nullptr};
    }
    std::vector<std::int32_t> JamTimes() const
    {
        // Order of the values: the three enemies at 400, 600 and 400 up, the allied player, the
        // enemy device, the allied device.
        return {level.players[1][0]->m_lifeTime, level.players[1][1]->m_lifeTime, level.players[1][2]->m_lifeTime,
                level.players[0][2]->m_lifeTime, enemyDevice->m_lifeTime, allyDevice->m_lifeTime};
    }

    MatchLevel level{2};
    GameObject* emitter = nullptr;
    GameObject* enemyDevice = nullptr;
    GameObject* allyDevice = nullptr;
};

TEST_F(ScriptEmp, AnUnlimitedPulseJamsEveryEnemyForThirtySecondsAndALimitedOneForSevenWithinItsRange)
{
    emitter->ExecuteMatchAction(95, 500);
    // In range, the first enemy and the enemy device get 7000 ms. The enemy at 600 stays at 0, the
    // one already at 9000 keeps it, and the allies are untouched although they are near.
    EXPECT_EQ(JamTimes(), (std::vector<std::int32_t>{7000, 0, 9000, 0, 7000, 0}));
    emitter->ExecuteMatchAction(95, 0);
    // Range 0 is not unlimited: the enemy at 600 is still at 0.
    EXPECT_EQ(JamTimes(), (std::vector<std::int32_t>{7000, 0, 9000, 0, 7000, 0}));
    emitter->ExecuteMatchAction(95, -1);
    // -1 lifts the range limit and gives 30000, which also replaces the running 9000 because it is
    // longer.
    EXPECT_EQ(JamTimes(), (std::vector<std::int32_t>{30000, 30000, 30000, 0, 30000, 0}));
}

TEST_F(ScriptEmp, WithoutSynchroniserOrOwnerThePulseOnlyLogs)
{
    emitter->m_ownerMP = nullptr;
    EXPECT_EQ(gametest::CaptureLog(kMatchCategory, 0, [&] { emitter->ExecuteMatchAction(95, -1); }),
              "GameObject/SA_Script,EmpRange - Owner MP is null for game object with metatype 77\n");
    // The owner is still null here, yet only the synchroniser is reported, so that check comes
    // first.
    level.gameplay.m_synchronizer = nullptr;
    EXPECT_EQ(gametest::CaptureLog(kMatchCategory, 0, [&] { emitter->ExecuteMatchAction(95, -1); }),
              "GameObject/SA_Script,EmpRange - World synchronizer is null\n");
    // The 9000 is the value from the fixture; neither run jammed anyone.
    EXPECT_EQ(JamTimes(), (std::vector<std::int32_t>{0, 0, 9000, 0, 0, 0}));
}

// A zone of the match that the triggerer has entered (or only triggered).
class ScriptZones : public ::testing::Test
{
protected:
    // The mode goes to the level as its game mode; derived fixtures pass another one.
    explicit ScriptZones(std::int32_t mode = 4) : level(mode)
    {
        zone = gametest::AddToLevel(level.world, gametest::MakePlainKind<TriggerZone>(
                                                     "Zone", 0, level.zones[0], &level.world,
                                                     GameObject::kTypeTriggerZone));
        // Without a settings object the synchroniser reads a default block
        // made on first use, whose construction logs; made here, it stays out
        // of the logs the tests read, whichever test runs first.
        SyncContext::Current().GetMatchSettings();
    }
    // Fills the zone's watch list with this one character. m_watched and m_insideFlags are
    // parallel, so both hold one entry and m_watchCount matches them.
    void Enter(Character* character, bool inside)
    {
        zone->m_triggerer = character;
        zone->m_watched = {character};
        zone->m_insideFlags = {static_cast<std::uint8_t>(inside ? 1 : 0)};
        zone->m_watchCount = 1;
    }
    // Line ends are stripped, so expected logs are written as messages joined without a separator.
    // The action must also return true, even when it changes nothing.
    std::string Run(std::int32_t action, std::int32_t argument)
    {
        return gametest::WithoutLineEnds(gametest::CaptureLog(
            kMatchCategory, 0, [&] { EXPECT_TRUE(zone->ExecuteMatchAction(action, argument)); }));
    }

    MatchLevel level;
    TriggerZone* zone = nullptr;
};

TEST_F(ScriptZones, AZoneOfTheZoneModesLetsCharactersInAndOutAfterTheirFirstMoments)
{
    Character* b0 = level.players[1][0];
    // At time 1000 an activation at 0 lies 1000 ms back, well past the first moments in which a
    // zone ignores a character.
    level.world.m_time = 1000;
    b0->m_activationTime = 0;
    Enter(b0, true);
    Run(400, 0);
    EXPECT_TRUE(level.sync.IsZoneMember(0, b0));

    // Not inside, activated 300 ms ago: nothing; 400 ms ago: it leaves.
    Enter(b0, false);
    // The character is still a member from the run before, which makes leaving visible: 1000 - 700
    // = 300 ms is too early, 1000 - 600 = 400 ms is enough.
    b0->m_activationTime = 700;
    Run(400, 0);
    EXPECT_TRUE(level.sync.IsZoneMember(0, b0));
    b0->m_activationTime = 600;
    Run(400, 0);
    EXPECT_FALSE(level.sync.IsZoneMember(0, b0));

    // Other modes, an untimed match and a triggerer that is no character
    // change nothing.
    Enter(b0, true);
    // Each run from here spoils one condition while the others hold. The last run, with everything
    // restored, lets b0 in under mode 9, so the refusals came from the spoiled condition.
    level.settings.matchSettings.gameMode = 2;
    Run(400, 0);
    level.settings.matchSettings.gameMode = 9;
    level.sync.m_matchState.clock = -1;
    Run(400, 0);
    level.sync.m_matchState.clock = MatchLevel::kMatchTime;
    // Only the triggerer is replaced; b0 is still listed as inside, and that alone does not let it
    // in.
    zone->m_triggerer = level.device;
    Run(400, 0);
    EXPECT_FALSE(level.sync.IsZoneMember(0, b0));
    Enter(b0, true);
    Run(400, 0);
    EXPECT_TRUE(level.sync.IsZoneMember(0, b0));

    // The local player counts on a host, not on a dedicated server (a
    // server whose connection id is still -1).
    level.sync.m_localSlot = -1;
    Enter(level.main, true);
    Run(400, 0);
    EXPECT_FALSE(level.sync.IsZoneMember(0, level.main));
    level.sync.m_localSlot = 0;
    Run(400, 0);
    EXPECT_TRUE(level.sync.IsZoneMember(0, level.main));
}

class ScriptFlagZones : public ScriptZones
{
protected:
    // Mode 2 is the one in which action 401 works on the two teams' flags.
    ScriptFlagZones() : ScriptZones(2) {}
};

TEST_F(ScriptFlagZones, OwnTeamReturnsACarriedEnemyFlagWhileItsOwnIsHome)
{
    Character* b1 = level.players[1][1];
    // Holders are indexed by flag: flag 0 belongs to team 0 and is carried by b1 of team 1.
    level.sync.m_flagHolders[0] = b1;
    Enter(b1, true);
    // rfind with position 0 returns 0 only when the log starts with this text, so whatever is
    // logged after the return is left open.
    EXPECT_EQ(Run(401, 1).rfind("CTFFlagTriggered - Param : 1"
                                "CTFFlagTriggered - Enter zone - flagTeam 1 - characterTeam 1 - sameTeam yes"
                                "CTFFlagTriggered - RETURN FLAG",
                                0),
              0u);
    // Bringing the enemy flag home scores one point for team 1.
    EXPECT_EQ(level.sync.GetTeamScore(1), 1);

    // With its own flag carried by an enemy, nothing.
    level.sync.m_flagHolders[0] = b1;
    // An enemy now carries team 1's own flag. The exact log comparison shows that nothing follows
    // the enter message.
    level.sync.m_flagHolders[1] = level.players[0][1];
    EXPECT_EQ(Run(401, 1), "CTFFlagTriggered - Param : 1"
                           "CTFFlagTriggered - Enter zone - flagTeam 1 - characterTeam 1 - sameTeam yes");
    // With its own flag on the ground, it rescues it.
    level.sync.m_flagHolders[1] = nullptr;
    EXPECT_NE(Run(401, 1).find("CTFFlagTriggered - RESCUE FLAG"), std::string::npos);
}

TEST_F(ScriptFlagZones, TheOtherTeamTakesAFlagThatNoCharacterHolds)
{
    Character* a1 = level.players[0][1];
    Enter(a1, true);
    const std::string log = Run(401, 1);
    // Only the text before the first "A1" is compared; the rest of the capture message is left
    // open.
    EXPECT_EQ(log.substr(0, log.find("A1")),
              "CTFFlagTriggered - Param : 1"
              "CTFFlagTriggered - Enter zone - flagTeam 1 - characterTeam 0 - sameTeam no"
              "CTFFlagTriggered - CAPTURE FLAG");
    EXPECT_NE(log.find("Capture flag 1"), std::string::npos);

    // Held by a character: nothing; outside the zone, in another mode or an
    // untimed match: only the first line.
    level.sync.m_flagHolders[1] = level.players[0][2];
    // The argument is the flag number, so holder 1 decides. A teammate already has that flag, and
    // no second capture follows.
    EXPECT_EQ(Run(401, 1), "CTFFlagTriggered - Param : 1"
                           "CTFFlagTriggered - Enter zone - flagTeam 1 - characterTeam 0 - sameTeam no");
    level.sync.m_flagHolders[1] = nullptr;
    Enter(a1, false);
    EXPECT_EQ(Run(401, 1), "CTFFlagTriggered - Param : 1");
    Enter(a1, true);
    // Mode and clock are spoiled one after the other, with the mode put back to 2 in between, so
    // each run fails for one reason.
    level.settings.matchSettings.gameMode = 3;
    EXPECT_EQ(Run(401, 0), "CTFFlagTriggered - Param : 0");
    level.settings.matchSettings.gameMode = 2;
    level.sync.m_matchState.clock = -1;
    EXPECT_EQ(Run(401, 1), "CTFFlagTriggered - Param : 1");
}

TEST_F(ScriptFlagZones, TheSingleFlagZoneTakesTheFlagOnlyInItsModeWhileNoCharacterHoldsIt)
{
    Character* b2 = level.players[1][2];
    Enter(b2, true);
    // Unlike 401, this action logs nothing at all when its mode does not match.
    EXPECT_EQ(Run(402, 0), "");
    level.settings.matchSettings.gameMode = 3;
    // The single flag has its own holder entry, index 2, after those of the two teams.
    level.sync.m_flagHolders[2] = level.players[0][1];
    EXPECT_EQ(Run(402, 0), "");
    level.sync.m_flagHolders[2] = nullptr;
    // The single flag appears as -1 in the log, not as its holder index 2.
    EXPECT_NE(Run(402, 0).find("Capture flag -1"), std::string::npos);
}

// Radius 0 takes the default reach: 1200 units for a concussion, 3000 for
// a flash.
TEST_F(ScriptExplosions, BlastsOfRadiusZeroTakeTheirDefaultReach)
{
    auto source = gametest::MakePooledObject("Blast", 0, nullptr, &world);
    // The fixture leaves the victim without a head bone and without these flags. All are set here
    // so that only the distance differs between the cases of one action.
    victim->headBone = gametest::KitHeadBone();
    victim->m_flags |= GameObject::kFlagFlashBlindable;
    victim->characterFlags |= Character::kCharacterConcussionBlasts | Character::kCharacterFlashBlasts;
    struct Case
    {
        std::int32_t action;
        float x;
        bool blinded;
    };
    // Each pair lies 100 units on either side of the default reach: 1100 and 1300 around 1200,
    // 2900 and 3100 around 3000.
    for (const Case& c : {Case{97, 1100.0f, true}, Case{97, 1300.0f, false}, Case{96, 2900.0f, true},
                          Case{96, 3100.0f, false}}) {
        // Without the reset, the blinding from a case in reach would carry over and make the next
        // one, out of reach, look blinded.
        victim->flashTime = 0;
        source->m_position = {c.x, 0.0f, 0.0f};
        EXPECT_TRUE(source->ExecuteMatchAction(c.action, 0));
        EXPECT_EQ(victim->flashTime > 0, c.blinded) << c.action << " " << c.x;
    }
}

TEST(ScriptMatchActions, TheFamilysIdsAreKnownAndOthersAreNot)
{
    MatchLevel level(2);
    GameObject* source = level.Add("Flash", 0);
    // The unknown ids in the second list include the direct neighbours of the known ranges: 92 and
    // 98 around 93 to 97, 399 and 403 around 400 to 402, 466 and 469 around 467 and 468.
    for (std::int32_t action : {96, 153, 467, 468})
        EXPECT_TRUE(source->ExecuteMatchAction(action, 0)) << action;
    for (std::int32_t action : {0, 92, 98, 152, 399, 403, 466, 469})
        EXPECT_FALSE(source->ExecuteMatchAction(action, 0)) << action;
}

} // namespace
