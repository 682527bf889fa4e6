#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "level/SceneObject.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::RoomsWorld;
using gametest::WalkedObject;
using zanith::core::aabbox3df;
using zanith::core::vector3df;

using Order = std::vector<std::string>;

class RoomWalksTest : public ::testing::Test
{
protected:
    // Rooms 0 - 1 - 2 in a row, each joined to the next by twin portals.
    void Row(int count)
    {
        for (int i = 0; i < count; ++i)
            room.push_back(fixture.rooms.AddRowRoom(i));
        for (int i = 0; i + 1 < count; ++i)
            fixture.rooms.Connect(room[i], room[i + 1], Doorway(i + 1));
    }
    // The doorway between room i - 1 and room i, around x = 100 i.
    static aabbox3df Doorway(int i)
    {
        const float x = 100.0f * static_cast<float>(i);
        return aabbox3df(x - 10, -50, -50, x + 10, 50, 50);
    }
    // A doorway in the plane z (x 30 to 70 unless given, full height) that leads away
    // from a camera at (50, 0, 0) looking along +z: seen when z is ahead of
    // it, out of sight when z is behind it.
    static ScenePortal* Facing(ScenePortal* portal, float z, float x0 = 30, float x1 = 70)
    {
        portal->m_corners[0] = {x0, -50, z};
        portal->m_corners[1] = {x0, 50, z};
        portal->m_corners[2] = {x1, 50, z};
        portal->m_corners[3] = {x1, -50, z};
        portal->m_normal = {0, 0, 1};
        return portal;
    }
    void Tick(std::int32_t dt = 16)
    {
        fixture.world.m_time += dt;
        fixture.manager().Update(dt);
    }

    gametest::LogFilterScope filters;
    RoomsWorld fixture;
    std::vector<SceneRoom*> room;
};

TEST_F(RoomWalksTest, UpdateWalkRoomsActivatorsAndAlwaysUpdated)
{
    Row(4);
    WalkedObject* player = fixture.Add("Player", room[0], GameObject::kTypeCharacter);
    fixture.world.m_mainCharacter = player;
    fixture.Add("Crate", room[0]);
    WalkedObject* far = fixture.Add("Far", room[3]);
    WalkedObject* activator = fixture.Add("Activator", room[3]);
    WalkedObject* off = fixture.Add("Off", room[2], 0, 0);
    WalkedObject* always = fixture.Add("Always", nullptr, GameObject::kTypeVehicle, GameObject::kFlagAlwaysUpdated);
    WalkedObject* sleeping = fixture.Add("Sleeping", nullptr, 0, GameObject::kFlagAlwaysUpdated);
    fixture.manager().RebuildUpdateList();
    sleeping->m_runtimeFlags |= GameObject::kRuntimeInactive;
    fixture.world.m_roomActivators[0] = activator;
    fixture.world.m_roomActivators[1] = off; // not enabled
    fixture.world.m_roomActivatorCount = 2;
    // The always-updated object is updated even after a room walk updated it.
    room[0]->AddObject(always);
    room[0]->SetActive();
    room[1]->SetActive();

    Tick();
    EXPECT_EQ(fixture.order, (Order{"update Player", "update Always", "update Crate", "update Far",
                                    "update Activator", "update Always"}));
    EXPECT_EQ(fixture.manager().GetRoomsVisited(), 3); // rooms 0 and 1 by the portal, 3 by its activator
    EXPECT_EQ(fixture.manager().GetObjectsStepped(), 7); // five in rooms, two always-updated counted
    EXPECT_EQ(far->m_stateTime, fixture.world.m_time);
    // The walk cleared the marks: room 1 is no longer walked through.
    EXPECT_FALSE(room[0]->IsActive());

    // An object is updated once per world time however it is reached.
    fixture.order.clear();
    room[0]->SetActive();
    fixture.manager().Update(16);
    EXPECT_EQ(fixture.order, (Order{"update Always"}));
}

TEST_F(RoomWalksTest, RoomRunSurvivesUpdatesThatMoveOrDeactivate)
{
    Row(2);
    WalkedObject* a = fixture.Add("A", room[0]);
    fixture.world.m_mainCharacter = a;
    WalkedObject* b = fixture.Add("B", room[0]);
    WalkedObject* c = fixture.Add("C", room[0]);
    WalkedObject* d = fixture.Add("D", room[0]);
    EXPECT_EQ(RoomsWorld::Run(room[0]), (Order{"A", "D", "C", "B"}));
    // D's update moves its successor C to the other room; B asked to be deactivated.
    d->onUpdate = [&](WalkedObject*) { c->SetRoom(room[1]); };
    b->m_runtimeFlags |= GameObject::kRuntimeDeactivationRequested;
    b->m_portal = nullptr;
    fixture.rooms.scene.m_rooms[1]->m_portals[0]->AddObject(b);

    Tick();
    EXPECT_EQ(fixture.order, (Order{"update A", "update D"}));
    EXPECT_EQ(c->m_room, room[1]);

    // Next tick the walk reaches B: it is deactivated and leaves room and portal.
    fixture.order.clear();
    d->onUpdate = nullptr;
    Tick();
    EXPECT_EQ(fixture.order, (Order{"update A", "update D", "deactivate 0 B"}));
    EXPECT_EQ(b->m_room, nullptr);
    EXPECT_EQ(b->m_portal, nullptr);
    EXPECT_EQ(RoomsWorld::Run(room[0]), (Order{"A", "D"}));
}

TEST_F(RoomWalksTest, IdleRoomsLetDoorwayObjectsReevaluate)
{
    Row(2);
    WalkedObject* player = fixture.Add("Player", room[0]);
    fixture.world.m_mainCharacter = player;
    // A plain object standing in the doorway of the idle room 1, the camera
    // beyond the portal: it moves into room 1 and its twin portal.
    WalkedObject* door = fixture.Add("Door", room[0]);
    door->m_position = {100, 0, 0};
    ScenePortal* portal = room[0]->m_portals[0];
    portal->AddObject(door);
    fixture.rooms.SetCamera({150, 0, 0}, room[0]);
    Tick();
    EXPECT_EQ(door->m_room, room[1]);
    EXPECT_EQ(door->m_portal, portal->m_twin);
}

TEST_F(RoomWalksTest, DrawingWalkFollowsVisiblePortalsOnce)
{
    // 0 -> 1 -> 3 and 0 -> 2 -> 3: room 3 is reached twice; 0 -> 4 is closed,
    // 0 -> 5 is behind the camera, and 1 -> 6 is in the camera's view but
    // outside what the doorway into room 1 lets through.
    for (int i = 0; i < 7; ++i)
        room.push_back(fixture.rooms.AddRowRoom(i));
    auto& kit = fixture.rooms;
    Facing(kit.ConnectOneWay(room[0], room[1]), 40);
    Facing(kit.ConnectOneWay(room[0], room[2]), 40);
    Facing(kit.ConnectOneWay(room[1], room[3]), 45);
    Facing(kit.ConnectOneWay(room[2], room[3]), 45);
    Facing(kit.ConnectOneWay(room[0], room[4]), 40)->m_open = false;
    Facing(kit.ConnectOneWay(room[0], room[5]), -40);
    Facing(kit.ConnectOneWay(room[1], room[6]), 100, 105, 115);
    for (int i = 0; i < 7; ++i)
        fixture.Add("R" + std::to_string(i), room[i]);
    fixture.Add("Hidden", room[0])->m_runtimeFlags = 0; // not to be drawn
    fixture.world.m_mainCharacter = static_cast<GameObject*>(room[0]->GetFirstObject());
    fixture.Add("Sky", nullptr, 0, GameObject::kFlagAlwaysUpdated);
    fixture.manager().RebuildUpdateList();

    fixture.manager().PrepareRender();
    EXPECT_TRUE(fixture.order.empty()); // no camera, nothing
    fixture.rooms.SetCamera({50, 0, 0}, room[0]);
    fixture.manager().PrepareRender();
    EXPECT_EQ(fixture.order, (Order{"draw R0", "draw R1", "draw R3", "draw R2", "draw Sky"}));
    EXPECT_EQ(fixture.manager().GetObjectsDrawn(), 5);
}

TEST_F(RoomWalksTest, BypassPortalsAreDrawnFromTheStartRoomOnly)
{
    for (int i = 0; i < 5; ++i)
        room.push_back(fixture.rooms.AddRowRoom(i));
    auto& kit = fixture.rooms;
    kit.ConnectOneWay(room[0], room[1], true);    // bypass from the start room
    Facing(kit.ConnectOneWay(room[1], room[2]), 40); // not followed beyond it
    Facing(kit.ConnectOneWay(room[0], room[3]), 40);
    kit.ConnectOneWay(room[3], room[4], true); // bypass of a room entered through a portal
    for (int i = 0; i < 5; ++i)
        fixture.Add("R" + std::to_string(i), room[i]);
    fixture.world.m_mainCharacter = static_cast<GameObject*>(room[0]->GetFirstObject());
    kit.SetCamera({50, 0, 0}, room[0]);
    fixture.manager().PrepareRender();
    EXPECT_EQ(fixture.order, (Order{"draw R0", "draw R1", "draw R3"}));
}

class RoomMembershipTest : public RoomWalksTest
{
};

TEST_F(RoomMembershipTest, UpdateRoomRules)
{
    Row(3);
    fixture.rooms.SetCamera({50, 0, 0}, room[2]);
    WalkedObject* owner = fixture.Add("Owner", room[1], GameObject::kTypeCharacter);

    struct Case
    {
        const char* what;
        std::int32_t type;
        std::uint32_t initialFlags;
        std::uint32_t flags;
        bool hasOwner;
        bool followOwner;
        bool weaponBusy;
        vector3df position;
        int expectedRoom; // -1: none
    };
    const std::uint32_t always = GameObject::kFlagAlwaysUpdated;
    const std::uint32_t noPortal = GameObject::kFlagNoPortalTracking;
    const Case cases[] = {
        {"always updated keeps no room", GameObject::kTypeCharacter, always, 0, true, true, false, {150, 0, 0}, -1},
        {"follow owner", 0, 0, 0, true, true, false, {250, 0, 0}, 1},
        {"follow owner without owner keeps", 0, 0, 0, false, true, false, {250, 0, 0}, 0},
        {"weapon follows its owner", GameObject::kTypeWeapon, 0, 0, true, false, false, {250, 0, 0}, 1},
        {"arms follow their owner", GameObject::kTypeFPArms, 0, 0, true, false, false, {250, 0, 0}, 1},
        {"busy weapon takes the camera's room", GameObject::kTypeCharacter, 0, 0, false, false, true, {50, 0, 0}, 2},
        {"character by position", GameObject::kTypeVehicle, 0, 0, false, false, false, {250, 0, 0}, 2},
        {"character outside every room keeps", GameObject::kTypeCharacter, 0, 0, false, false, false, {900, 0, 0},
         0},
        {"no portal tracking by position", 0, 0, noPortal, false, false, false, {150, 0, 0}, 1},
        {"plain object without portal keeps", 0, 0, 0, false, false, false, {250, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WalkedObject* object = fixture.Add(c.what, c.initialFlags & always ? nullptr : room[0], c.type, c.flags);
        object->m_initialFlags = c.initialFlags;
        object->m_owner = c.hasOwner ? owner : nullptr;
        object->weaponBusy = c.weaponBusy;
        object->m_position = c.position;
        object->UpdateRoom(c.followOwner ? 1 : 0);
        EXPECT_EQ(object->m_room, c.expectedRoom < 0 ? nullptr : room[static_cast<std::size_t>(c.expectedRoom)]);
    }
}

TEST_F(RoomMembershipTest, PortalFollowing)
{
    Row(2);
    ScenePortal* portal = room[0]->m_portals[0];
    WalkedObject* object = fixture.Add("Walker", room[0]);
    portal->AddObject(object);

    // Camera behind the portal (on the object's side): nothing changes.
    fixture.rooms.SetCamera({50, 0, 0});
    object->m_position = {95, 0, 0};
    object->UpdateRoom(0);
    EXPECT_EQ(object->m_room, room[0]);
    EXPECT_EQ(object->m_portal, portal);
    // Camera in front: into the room beyond and its twin portal.
    fixture.rooms.SetCamera({150, 0, 0});
    object->UpdateRoom(0);
    EXPECT_EQ(object->m_room, room[1]);
    EXPECT_EQ(object->m_portal, portal->m_twin);
    EXPECT_EQ(portal->m_objectCount, 0);
    // Out of the box: the portal goes, the room stays.
    object->m_position = {300, 0, 0};
    object->UpdateRoom(0);
    EXPECT_EQ(object->m_room, room[1]);
    EXPECT_EQ(object->m_portal, nullptr);
}

TEST_F(RoomMembershipTest, FindRoomRegistersDoorwaysAndReportsLostObjects)
{
    Row(2);
    struct Case
    {
        const char* name;
        std::int32_t type;
        vector3df position;
        std::int32_t activationTime;
        bool hasModel;
        bool logs;
    };
    const Case cases[] = {
        {"PlainNoModel", 0, {900, 0, 0}, 0, false, false},
        {"PlainModel", 0, {900, 0, 0}, 0, true, true},
        {"Zone", GameObject::kTypeTriggerZone, {900, 0, 0}, 0, false, true},
        {"Respawned", GameObject::kTypeTriggerZone, {900, 0, 0}, 5, false, false},
    };
    SceneObject model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalkedObject* object = fixture.Add(c.name, nullptr, c.type);
        object->m_position = c.position;
        object->m_activationTime = c.activationTime;
        object->m_sceneObject = c.hasModel ? &model : nullptr;
        gametest::ConsoleCapture console;
        object->FindRoom();
        const std::string printed = console.Take();
        object->m_sceneObject = nullptr;
        EXPECT_EQ(printed, c.logs ? "ERROR: " + std::string(c.name) + " cannot find a room\n" : "");
    }

    // In the doorway: the room, and for a placed zone the portal too.
    WalkedObject* zone = fixture.Add("DoorZone", nullptr, GameObject::kTypeTriggerZone);
    zone->m_position = {95, 0, 0};
    zone->FindRoom();
    EXPECT_EQ(zone->m_room, room[0]);
    EXPECT_EQ(zone->m_portal, room[0]->m_portals[0]);
    WalkedObject* character = fixture.Add("Guard", nullptr, GameObject::kTypeCharacter);
    character->m_position = {95, 0, 0};
    character->FindRoom();
    EXPECT_EQ(character->m_room, room[0]);
    EXPECT_EQ(character->m_portal, nullptr);
    WalkedObject* always = fixture.Add("Sky", nullptr, 0, GameObject::kFlagAlwaysUpdated);
    always->FindRoom();
    EXPECT_EQ(always->m_room, nullptr);
}

TEST_F(RoomMembershipTest, SetRoomInheritAndCarriedFlags)
{
    Row(2);
    WalkedObject* parent = fixture.Add("Parent", room[0]);
    WalkedObject* other = fixture.Add("Other", room[1]);
    WalkedObject* child = fixture.Add("Child", room[1]);
    child->m_attachParent = parent;
    parent->SetRoom(room[1]);
    child->SetRoom(room[1]); // no change
    EXPECT_EQ(RoomsWorld::Run(room[1]), (Order{"Other", "Parent", "Child"}));

    WalkedObject* rider = fixture.Add("Rider", room[0]);
    EXPECT_TRUE(rider->InheritRoom(other));
    EXPECT_EQ(rider->m_room, room[1]);
    WalkedObject* nowhere = fixture.Add("Nowhere");
    EXPECT_FALSE(rider->InheritRoom(nowhere));
    WalkedObject* always = fixture.Add("Always", nullptr, 0, GameObject::kFlagAlwaysUpdated);
    EXPECT_FALSE(always->InheritRoom(other));
    EXPECT_TRUE(always->InheritRoom(fixture.Add("Always2", nullptr, 0, GameObject::kFlagAlwaysUpdated)));
    EXPECT_EQ(always->m_room, nullptr);

    // Capture the flag (mode 2): a carrier takes the flag it holds along;
    // carriers that carry each other (or themselves) end.
    GameSettings settings;
    settings.matchSettings.gameMode = 2;
    WorldSynchronizer synchronizer;
    Gameplay gameplay;
    gameplay.m_synchronizer = &synchronizer;
    Gameplay::s_instance = &gameplay;
    WalkedObject* carrier = fixture.Add("Carrier", room[0], GameObject::kTypeCharacter);
    WalkedObject* flag = fixture.Add("Flag", room[0]);
    WalkedObject* a = fixture.Add("A", room[0], GameObject::kTypeCharacter);
    WalkedObject* b = fixture.Add("B", room[0], GameObject::kTypeVehicle);
    const auto hold = [&](std::int32_t slot, GameObject* held, GameObject* holder) {
        synchronizer.m_modeFlags[slot] = held;
        if (held != nullptr)
            held->m_ownerMP = holder;
    };
    hold(0, flag, carrier);
    hold(1, b, a);
    hold(2, a, b);
    carrier->SetRoom(room[1]);
    EXPECT_EQ(flag->m_room, room[1]);
    a->SetRoom(room[1]);
    EXPECT_EQ(b->m_room, room[1]);
    hold(2, b, b);
    hold(1, nullptr, nullptr);
    b->SetRoom(room[0]);
    EXPECT_EQ(b->m_room, room[0]);
    settings.matchSettings.gameMode = 0;
    carrier->SetRoom(room[0]);
    EXPECT_EQ(flag->m_room, room[1]);
    Gameplay::s_instance = nullptr;
}

} // namespace
