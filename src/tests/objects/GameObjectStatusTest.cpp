/*
 * Tests the status checks of game objects, the lookup of their AI profile, the choice of an
 * artillery target and the damage done to a linked target. The ObjectStatus fixture builds a level
 * and publishes its gameplay through Gameplay::s_instance. Tests put objects into the world, set
 * their flags and fields directly and, for multiplayer, call Network before they check anything.
 * Artillery extends the fixture with a sunlit room, a shaded room and a fixed random draw. Both
 * destructors reset the global state that their constructors set.
 */
#include <gtest/gtest.h>

#include "multiplayer/MatchState.h"

#include <string>
#include <vector>

#include "objects/GameObjectManager.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "support/UdpLink.h"
#include "support/CallLog.h"
#include "shell/Gameplay.h"
#include "level/SceneRoom.h"
#include "records/RoomDescriptor.h"
#include "weapons/SpawnPoint.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LogFilterScope.h"
#include "world/World.h"
#include "support/SyncRole.h"
#include "weapons/ThrownKinds.h"

namespace {

using gametest::MakeCharacter;
using gametest::MakePooledObject;

// A level with a world, an object manager that owns the objects, and the
// application whose transport and synchroniser tests set.
class ObjectStatus : public ::testing::Test
{
protected:
    ObjectStatus()
    {
        world.m_objectManager = new GameObjectManager(&world);
        // This global points at a member of the fixture, so the destructor has to reset it before
        // that member is gone.
        Gameplay::s_instance = &gameplay;
    }
    // The body runs before the members are destroyed. The application is declared before the
    // transport and therefore outlives it, so it has to drop its pointer here.
    ~ObjectStatus() override
    {
        app.m_transport = nullptr;
        Gameplay::s_instance = nullptr;
    }

    // The world takes the object over and the test keeps a borrowed pointer. The template
    // preserves the concrete type, so a Character comes back as a Character.
    template <typename T>
    T* Add(std::unique_ptr<T> object)
    {
        return gametest::AddToLevel(world, std::move(object));
    }
    Character* AddCharacter(const std::string& name, std::int32_t faction,
                            std::int32_t type = GameObject::kTypeCharacter)
    {
        return Add(MakeCharacter(name, faction, 0, type, nullptr, &world));
    }
    // Sets the server flag of the transport and the synchroniser role from the same argument, so
    // the two cannot disagree. The transport and the synchroniser also appear and vanish together.
    // Each call overwrites the previous setup, so a test may switch sides in mid-course.
    void Network(bool transport, bool server)
    {
        testTransport.m_isServer = server;
        app.m_transport = transport ? &testTransport : nullptr;
        gametest::SetSyncRole(server);
        gameplay.m_synchronizer = transport ? &synchronizer : nullptr;
    }

    gametest::StandinScope standins;
    gametest::TestApplication app;
    // Starts with the log categories off and the minimum level at 0. A test that expects a log
    // line has to switch its category on first.
    gametest::LogFilterScope filters{false, 0};
    gametest::UdpTransport testTransport;
    WorldSynchronizer synchronizer;
    Gameplay gameplay;
    // Declared last and so destroyed first, while the gameplay, synchroniser, transport and
    // application that its objects may refer to still exist.
    World world;
};

TEST_F(ObjectStatus, StatusTestsOfKindsFlagsAndTransport)
{
    Character* player = AddCharacter("Player", 1);
    player->characterFlags |= Character::kCharacterPlayer;
    auto arms = gametest::MakeArms(player, &world);
    // The arms make the Gun row true for first person: its owner is a player character that has
    // them.
    player->fpArms = arms.get();
    Character* human = AddCharacter("Human", 1);
    human->m_flags |= GameObject::kFlagHumanControlled;
    Character* remote = AddCharacter("Remote", 1);
    remote->m_flags |= GameObject::kFlagHumanControlled | GameObject::kFlagRemotePlayer;
    Character* enemy = AddCharacter("Enemy", 2);
    Character* beast = AddCharacter("Beast", 2);
    // Without a head bone the beast fails the humanoid and the enemy test, although it has the
    // same faction as Enemy.
    beast->headBone = nullptr;
    Character* tank = AddCharacter("Tank", 1, GameObject::kTypeVehicle);
    tank->characterFlags |= Character::kCharacterPlayer;
    GameObject* gun = Add(MakePooledObject("Gun", 0, player, &world, GameObject::kTypeWeapon));
    // Owned by the gun, not by the player, so the ownership check has to climb two steps: Scope,
    // Gun, Player.
    GameObject* scope = Add(MakePooledObject("Scope", 0, gun, &world, GameObject::kTypeWeaponAttachment));
    GameObject* enemyGun = Add(MakePooledObject("EnemyGun", 0, enemy, &world, GameObject::kTypeWeapon));
    GameObject* crate = Add(MakePooledObject("Crate", 0));

    // The flags stand in the order of the checks in the loop below. IsPlayerOrHumanPlayer has no
    // column, because its expected value follows from two others.
    struct Case
    {
        GameObject* object;
        bool player, ownedByPlayer, heldInFirstPerson, attachment, humanPlayer, aiHumanoid, enemy, ally;
    };
    // The rows are positional. In the Gun row, for example, the second and third flags are set:
    // owned by the player and held in first person, but not itself a player. The Player row has
    // aiHumanoid set and humanPlayer clear, since the latter depends on kFlagHumanControlled,
    // which Player lacks.
    const Case cases[] = {
        {player, true, true, false, false, false, true, false, true},
        {human, false, false, false, false, true, false, false, true},
        {remote, false, false, false, false, true, false, false, true},
        {enemy, false, false, false, false, false, true, true, false},
        {beast, false, false, false, false, false, false, false, false},
        // A vehicle is never humanoid.
        {tank, true, true, false, false, false, false, false, false},
        {gun, false, true, true, false, false, false, false, false},
        {scope, false, true, false, true, false, false, false, false},
        {enemyGun, false, false, false, false, false, false, false, false},
        {crate, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // GetName may return null for an object without a name, which std::string cannot take, so
        // every object in the table needs one.
        const std::string name = c.object->GetName();
        EXPECT_EQ(c.object->IsPlayer(), c.player) << name;
        EXPECT_EQ(c.object->IsPlayerOrOwnedByPlayer(), c.ownedByPlayer) << name;
        EXPECT_EQ(c.object->IsHeldByFirstPersonCharacter(), c.heldInFirstPerson) << name;
        EXPECT_EQ(c.object->IsWeaponAttachment(), c.attachment) << name;
        EXPECT_EQ(c.object->IsLivingHumanPlayer(), c.humanPlayer) << name;
        EXPECT_EQ(c.object->IsLivingAIHumanoid(), c.aiHumanoid) << name;
        // Human gives false || true and Player gives true || false, so both pass; Enemy has
        // neither and fails.
        EXPECT_EQ(c.object->IsPlayerOrHumanPlayer(), c.player || c.humanPlayer) << name;
        EXPECT_EQ(c.object->IsLivingEnemyCharacter(), c.enemy) << name;
        EXPECT_EQ(c.object->IsLivingAllyCharacter(), c.ally) << name;
        // This holds even for Remote, whose flag has no effect until a transport is set. For the
        // same reason its row still counts it as a living human player, which the loop over the
        // sides later reverses.
        EXPECT_FALSE(c.object->IsRemotePlayer()) << name;
    }
    EXPECT_FALSE(GameObject::IsNetworkClient());

    // The remote-player tests need a transport, and it decides the side.
    struct Side
    {
        bool server, onHost, onClient;
    };
    for (const Side& side : {Side{true, true, false}, Side{false, false, true}}) {
        Network(true, side.server);
        EXPECT_EQ(remote->IsRemotePlayerOnHost(), side.onHost);
        EXPECT_EQ(remote->IsRemotePlayerOnClient(), side.onClient);
        EXPECT_TRUE(remote->IsRemotePlayer());
        EXPECT_FALSE(human->IsRemotePlayer());
        EXPECT_EQ(GameObject::IsNetworkClient(), !side.server);
        // A remote player is neither a living human player nor an AI.
        EXPECT_FALSE(remote->IsLivingHumanPlayer());
        EXPECT_FALSE(remote->IsLivingAIHumanoid());
    }
}

// An owner chain that loops (broken content) ends the walk.
TEST_F(ObjectStatus, OwnerCycleEndsTheWalk)
{
    GameObject* a = Add(MakePooledObject("A", 0));
    GameObject* b = Add(MakePooledObject("B", 0, a));
    // Closes the loop A, B, A. Neither object is a player, so a walk that ended only at a null
    // owner would never return.
    a->m_owner = b;
    EXPECT_FALSE(a->IsPlayerOrOwnedByPlayer());
    // Opens the loop again, so that the objects are torn down with an ordinary owner chain.
    a->m_owner = nullptr;
}

TEST_F(ObjectStatus, ProfileOfTheRecordOrTheSpawningSpawnPoint)
{
    gametest::BasicFields basic;
    basic.name = "Guard";
    basic.automatonProfileName = "Patrol";
    auto guard = gametest::MakeObject(gametest::BuildKindRecord(0, basic));
    EXPECT_STREQ(guard->GetAIProfile(), "Patrol");

    Character* soldier = AddCharacter("Soldier", 1);
    const char* own = soldier->GetAIProfile();
    basic.name = "Point";
    // The fields still carry the profile "Patrol" from the guard, so the record of the spawn point
    // names a profile too.
    auto record = gametest::ReadObjectRecord(gametest::BuildKindRecord(GameObject::kTypeSpawnPoint, basic));
    SpawnPoint point(GameObject::kTypeSpawnPoint, record.release(), nullptr, &world);
    soldier->m_spawner = &point;
    // Compares pointers, not text: the soldier must still return its very own string. The profile
    // in the spawn point's record does not count, only m_aiProfile does.
    EXPECT_EQ(soldier->GetAIProfile(), own);
    point.m_aiProfile = "Sniper";
    EXPECT_STREQ(soldier->GetAIProfile(), "Sniper");
}

// Replaces the random source with a constant 1, so the index picked is 1 % count: the second of
// two or three candidates, and the only one of a single candidate. Tests rely on the order in
// which they add characters.
class Artillery : public ObjectStatus
{
protected:
    Artillery()
    {
        // A sun level of 1 makes this room count as sunlit. The shaded room gets no properties at
        // all.
        sunSettings.fields[Structs::RoomDescriptor::kSunLevel - 1] = 1;
        sunny.SetUserProperties(&sunSettings);
        sunny.m_box = {0, 0, 0, 100, 100, 100};
        shaded.m_box = {200, 0, 0, 300, 100, 100};
        caller = Add(MakePooledObject("Caller", 0, nullptr, &world));
        GameRandom::Replace([] { return 1; });
    }
    ~Artillery() override
    {
        // The replacement is global and would otherwise still decide the draws of later tests.
        GameRandom::Replace(nullptr);
        // The rooms go before the world's objects: the objects leave them first.
        for (GameObject* object : m_inRooms)
            object->m_room = nullptr;
    }

    // Sets the room pointer by hand and records the character in m_inRooms, from which the
    // destructor clears it. A test that sets m_room in another way has to clear it itself.
    Character* AddIn(const std::string& name, SceneRoom* room, std::int32_t team = -1)
    {
        Character* character = AddCharacter(name, 2);
        character->m_room = room;
        m_inRooms.push_back(character);
        character->m_team = team;
        return character;
    }
    std::string Target() const
    {
        return caller->GetLinkedObject() ? caller->GetLinkedObject()->GetName() : "(null)";
    }

    Structs::RoomDescriptor sunSettings;
    SceneRoom sunny{nullptr, nullptr};
    SceneRoom shaded{nullptr, nullptr};
    GameObject* caller = nullptr;
    // Borrowed pointers. The world owns the characters and, as a member of the base class, is
    // still alive when the destructor walks this list.
    std::vector<GameObject*> m_inRooms;
};

// Humanoids with health in sunlit rooms of another team are marked; the
// draw picks among them in list order.
TEST_F(Artillery, MarkedCharactersOfSunlitRoomsAndOtherTeams)
{
    AddIn("Shaded", &shaded, 1);
    AddIn("Dead", &sunny, 1)->health = 0.0f;
    AddIn("Beast", &sunny, 1)->headBone = nullptr;
    AddIn("First", &sunny, 1);
    AddIn("Friend", &sunny, 0);
    AddIn("Second", &sunny, 1);
    world.CollectCharacters();
    Character* owner = AddCharacter("Owner", 1);
    // Owner shares team 0 with Friend, which rules Friend out. First and Second remain, and 1 % 2
    // picks index 1.
    owner->m_team = 0;
    caller->m_ownerMP = owner;
    caller->ChooseArtilleryTarget(); // draw 1 of 2 marked
    EXPECT_EQ(Target(), "Second");

    // Without a team every sunlit living humanoid counts; the online
    // server spares players.
    caller->m_ownerMP = nullptr;
    caller->ChooseArtilleryTarget(); // draw 1 of 3: First, Friend, Second
    EXPECT_EQ(Target(), "Friend");
}

TEST_F(Artillery, WaypointsThenTheMainCharacter)
{
    // The only character in a room stands in the shaded one, so nobody is marked and the choice
    // falls through to the later fallbacks.
    AddIn("Shaded", &shaded);
    world.CollectCharacters();
    Character* player = AddCharacter("Player", 1);
    world.m_mainCharacter = player;
    caller->ChooseArtilleryTarget();
    EXPECT_EQ(Target(), "Player");

    Add(MakePooledObject("WayPoint_Artillery0", 0));
    Add(MakePooledObject("WayPoint_Artillery1", 0));
    // The waypoints now win over the main character, which is still set. With two of them, 1 % 2
    // picks the one numbered 1.
    caller->ChooseArtilleryTarget();
    EXPECT_EQ(Target(), "WayPoint_Artillery1");
    EXPECT_EQ(caller->m_targetCount, 2);
}

TEST_F(Artillery, OnlineServerSparesPlayers)
{
    Character* player = AddIn("Player", &sunny);
    player->characterFlags |= Character::kCharacterPlayer;
    AddIn("Soldier", &sunny);
    world.CollectCharacters();
    // The mode is set on the transport itself, because Network changes only the server flag, the
    // role and the pointers.
    testTransport.m_mode = Comms::COMMS_MODE_ONLINE;
    Network(true, true);
    caller->ChooseArtilleryTarget(); // 1 % 1
    EXPECT_EQ(Target(), "Soldier");
}

TEST_F(ObjectStatus, DamageTargetInSingleAndMultiplayer)
{
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    Character* soldier = AddCharacter("Soldier", 2);
    GameObject* knife = Add(MakePooledObject("Knife", weapons::kMetatypeThrowingKnife, nullptr, &world));
    knife->m_metatype = weapons::kMetatypeThrowingKnife;
    GameObject* trap = Add(MakePooledObject("Trap", 3, nullptr, &world));

    // Nothing without a character to damage.
    trap->SetLinkedObject(knife);
    trap->DamageTarget(10.0f);
    EXPECT_TRUE(CallLog::Calls().empty());

    // Single player: type 5, the link cleared once the damage killed.
    soldier->maxHealthBase = 100;
    // The first hit leaves 15 - 10 = 5 and keeps the link. The second would give -5, but health
    // stops at 0 and the link is cleared.
    soldier->health = 15.0f;
    trap->SetLinkedObject(soldier);
    trap->DamageTarget(10.0f);
    EXPECT_EQ(trap->GetLinkedObject(), soldier);
    EXPECT_EQ(soldier->health, 5.0f);
    EXPECT_EQ(soldier->lastAttacker, trap);
    trap->DamageTarget(10.0f);
    EXPECT_EQ(trap->GetLinkedObject(), nullptr);
    EXPECT_EQ(soldier->health, 0.0f);

    // Multiplayer: only a thrown knife on the server, with type 0.
    struct Case
    {
        GameObject* source;
        bool server;
        bool applied;
    };
    // The match runs with the soldier in a player slot, so that the server
    // lets the knife's hit through.
    synchronizer.m_matchState.state = MatchState::kPlaying;
    synchronizer.m_playerSlots[0].player = soldier;
    // Each refused case breaks one condition: the trap is no knife, and the first knife is not on
    // the server. Health and damage are both 4, so an applied hit kills exactly, and a cleared
    // link therefore shows that the damage went through.
    for (const Case& c : {Case{trap, true, false}, Case{knife, false, false}, Case{knife, true, true}}) {
        CallLog::Clear();
        soldier->health = 4.0f;
        Network(true, c.server);
        c.source->SetLinkedObject(soldier);
        gametest::ConsoleCapture console;
        c.source->DamageTarget(4.0f);
        const std::string printed = console.Take();
        EXPECT_EQ(c.source->GetLinkedObject() == nullptr, c.applied) << c.source->GetName();
        EXPECT_EQ(printed.find("GameObject::DamageTarget - It works only on server and with a grenade knife") !=
                      std::string::npos,
                  !c.applied);
        EXPECT_EQ(soldier->health, c.applied ? 0.0f : 4.0f) << c.source->GetName();
    }
    // The synchroniser outlives the world and must not keep a pointer to a soldier that is
    // destroyed with it.
    synchronizer.m_playerSlots[0].player = nullptr;
}

} // namespace
