#pragma once

// The level kit's rooms: a scene manager with rooms (boxes), portals between
// them (twin pairs, ordinary or bypass) and a camera; an object kind that
// records its walks (update, drawing, init, deactivation) in one shared
// order, with a hook that runs inside its update; and a World that uses the
// kit's scene manager. Part of the level kit (LevelKit.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "level/CustomSceneManager.h"
#include "level/MultiRoomObject.h"
#include "level/ScenePortalBypass.h"
#include "level/SceneRoom.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "characters/CharacterManager.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitRoomFile.h"
#include "support/LevelSceneFixture.h"
#include "world/World.h"

namespace gametest {

using zanith::core::aabbox3df;
using zanith::core::vector3df;

class LevelRooms
{
public:
    LevelRooms() = default;
    // The rooms of a scene manager over a driver, so that frames draw.
    explicit LevelRooms(const boost::intrusive_ptr<zanith::video::IVideoDriver>& driver)
        : m_scene(new ProjectingSceneManager(driver))
    {
    }
    // A room (or multi-room object) without node whose box runs from min to max.
    SceneRoom* AddRoom(const vector3df& min, const vector3df& max, bool multiRoom = false)
    {
        // The scene manager owns its rooms, and the rooms their portals.
        SceneRoom* room = multiRoom ? new MultiRoomObject(nullptr, &scene) : new SceneRoom(nullptr, &scene);
        room->m_box = aabbox3df(min, max);
        scene.m_rooms.push_back(room);
        return room;
    }
    // A room of the row: room i spans x from 100 i to 100 (i + 1).
    SceneRoom* AddRowRoom(int i, bool multiRoom = false)
    {
        return AddRoom({100.0f * static_cast<float>(i), -50, -50}, {100.0f * static_cast<float>(i + 1), 50, 50},
                       multiRoom);
    }
    // Twin portals: from a into b and back, both with the box given (the
    // doorway); the portal in a faces b along +x. Answers the portal in a.
    ScenePortal* Connect(SceneRoom* a, SceneRoom* b, const aabbox3df& doorway, bool bypass = false)
    {
        ScenePortal* there = NewPortal(a, b, doorway, bypass, {1, 0, 0});
        ScenePortal* back = NewPortal(b, a, doorway, bypass, {-1, 0, 0});
        there->m_twin = back;
        back->m_twin = there;
        return there;
    }
    // Only the way from a to b.
    ScenePortal* ConnectOneWay(SceneRoom* a, SceneRoom* b, bool bypass = false)
    {
        return NewPortal(a, b, aabbox3df(0, 0, 0, 0, 0, 0), bypass, {1, 0, 0});
    }
    void SetCamera(const vector3df& position, SceneRoom* room = nullptr)
    {
        PlaceCamera(scene, position);
        scene.m_currentRoom = room;
    }

    boost::intrusive_ptr<ProjectingSceneManager> m_scene{new ProjectingSceneManager()};
    ProjectingSceneManager& scene = *m_scene;

private:
    // A portal without node whose box is the doorway, centred in it.
    ScenePortal* NewPortal(SceneRoom* from, SceneRoom* to, const aabbox3df& box, bool bypass, const vector3df& normal)
    {
        ScenePortal* portal = bypass ? new ScenePortalBypass(to, &scene) : new ScenePortal(nullptr, to, &scene);
        portal->m_box = box;
        portal->MoveCenterTo(box.getCenter());
        portal->m_normal = normal;
        from->AddPortal(portal);
        return portal;
    }
};

// An object that writes "<verb> <name>" into a shared order for each walk
// step it takes; onUpdate runs inside its update.
class WalkedObject : public GameObject
{
public:
    WalkedObject(std::int32_t type, Structs::GameObjectBasic* record, World* world, std::vector<std::string>* order)
        : GameObject(type, record, nullptr, world), m_order(order)
    {
        m_runtimeFlags = kRuntimeToBeDrawn;
    }
    void Update(std::int32_t) override
    {
        Note("update");
        if (onUpdate)
            onUpdate(this);
    }
    void PrepareRender() override { Note("draw"); }
    void Init() override
    {
        Note("init");
        m_runtimeFlags |= kRuntimeInitialised;
    }
    void Deactivate(std::int32_t mode) override
    {
        Note(("deactivate " + std::to_string(mode)).c_str());
        m_runtimeFlags |= kRuntimeInactive;
        m_runtimeFlags &= ~kRuntimeDeactivationRequested;
    }
    void GetOwnedObjects(GameObject** objects, std::int32_t& count) override
    {
        count = static_cast<std::int32_t>(owned.size());
        for (std::int32_t i = 0; i < count; ++i)
            objects[i] = owned[static_cast<std::size_t>(i)];
    }
    void ClearLinks() override { Note("clearlinks"); }
    bool IsArmsWeaponBusy() override { return weaponBusy; }

    std::function<void(WalkedObject*)> onUpdate;
    std::vector<GameObject*> owned;
    bool weaponBusy = false;

private:
    // Nothing to build without an order (the benchmarks' trivial updates).
    void Note(const char* verb)
    {
        if (m_order)
            m_order->push_back(std::string(verb) + " " + (GetName() ? GetName() : "?"));
    }
    std::vector<std::string>* m_order;
};

// A World over the kit's rooms, with an object manager and a census.
struct RoomsWorld
{
    RoomsWorld()
    {
        world.m_sceneManager = &rooms.scene;
        world.m_objectManager = new GameObjectManager(&world);
        world.m_characterManager = new CharacterManager(&world, false);
        world.m_time = 1;
    }
    ~RoomsWorld() { world.m_sceneManager = nullptr; }

    GameObjectManager& manager() { return *world.m_objectManager; }

    // A walked object of the type, named, at the position, in the manager's
    // list (and in room when given).
    WalkedObject* Add(const std::string& name, SceneRoom* room = nullptr, std::int32_t type = 0,
                      std::uint32_t flags = GameObject::kFlagEnabled)
    {
        BasicFields basic;
        basic.name = name;
        auto record = ReadObjectRecord(BuildKindRecord(type, basic));
        auto* object = new WalkedObject(type, record.release(), &world, recordOrder ? &order : nullptr);
        object->m_flags = object->m_initialFlags = flags;
        manager().Add(object);
        if (room)
            room->AddObject(object);
        return object;
    }
    // The object names of a room's run, in list order.
    static std::vector<std::string> Run(const SceneRoom* room)
    {
        std::vector<std::string> names;
        for (GameObject* o = static_cast<GameObject*>(room->GetFirstObject()); o && o->m_room == room; o = o->m_next)
            names.push_back(o->GetName());
        return names;
    }

    LevelRooms rooms;
    World world;
    std::vector<std::string> order;
    // Objects added while it is clear record nothing (benchmarks).
    bool recordOrder = true;
};

} // namespace gametest
