// One frame of the World over a level of 2,000 objects in 50 rooms (40
// each; the camera's room and nine rooms of room activators updated, every
// room drawn through 100 portals): World::Update, PrepareRender and Render
// beside the object manager's update and drawing walks alone. The reference
// leaves out the World's own work per frame (room settings, lights, time
// scale, rendering), so it is a self-check (both times, no ratio): the
// difference is that work.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "world/LightSwitch.h"
#include "support/LevelKitRendering.h"

namespace {

constexpr int kRooms = 50;
constexpr int kPerRoom = 40;
constexpr int kActivatorRooms = 10;

struct Level
{
    Level()
    {
        // Stand-ins are called every frame; nothing reads their log here.
        fixture.recordOrder = false;
        std::vector<SceneRoom*> rooms;
        for (int i = 0; i < kRooms; ++i) {
            rooms.push_back(fixture.rooms.AddRowRoom(i));
            settings.push_back(gametest::MakeRoomSettings(i * 10, i));
            rooms.back()->SetUserProperties(settings.back().get());
        }
        for (int i = 0; i < kRooms; ++i) {
            fixture.rooms.ConnectOneWay(rooms[i], rooms[(i + 1) % kRooms]);
            fixture.rooms.ConnectOneWay(rooms[i], rooms[(i + 7) % kRooms]);
        }
        for (int r = 0; r < kRooms; ++r)
            for (int k = 0; k < kPerRoom; ++k) {
                GameObject* object = fixture.Add("O" + std::to_string(r) + "_" + std::to_string(k), rooms[r]);
                if (r > 0 && r < kActivatorRooms && k == 0)
                    fixture.world.m_roomActivators[fixture.world.m_roomActivatorCount++] = object;
            }
        World& world = fixture.world;
        world.m_mainCharacter = static_cast<GameObject*>(rooms[0]->GetFirstObject());
        world.m_blendRoomSettings = &blend;
        world.m_lightSimulator = new LightSwitch(&world);
        world.m_timeScale = world.m_targetTimeScale = 0.5f;
        // Near the portal into the next room: the settings blend every frame.
        fixture.rooms.SetCamera({90, 0, 0}, rooms[0]);
    }
    ~Level() { fixture.world.m_blendRoomSettings = nullptr; }

    gametest::RoomsWorld fixture;
    std::vector<std::unique_ptr<Structs::RoomDescriptor>> settings;
    Structs::RoomDescriptor blend;
};

Level& TheLevel()
{
    static Level level;
    return level;
}

void WorldFrame(benchmark::State& state)
{
    World& world = TheLevel().fixture.world;
    for (auto _ : state) {
        world.Update(16);
        world.PrepareRender();
        world.Render();
    }
    if (world.m_currentRoomSettings != &TheLevel().blend)
        state.SkipWithError("the frame did not blend the room settings");
}

void ManagerWalks(benchmark::State& state)
{
    gametest::RoomsWorld& fixture = TheLevel().fixture;
    for (auto _ : state) {
        fixture.world.m_time += 8;
        fixture.manager().Update(8);
        fixture.manager().PrepareRender();
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Frame/world_frame_2000_objects", WorldFrame, "Frame/manager_walks_2000_objects", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Frame/manager_walks_2000_objects", ManagerWalks, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
