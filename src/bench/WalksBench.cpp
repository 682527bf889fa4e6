// The object manager's room walks over a level of 2,000 objects in 50 rooms
// (40 each): the update walk with 10 rooms to update (the player's and nine
// rooms of room activators) beside a flat loop calling the same virtual
// Update over the objects of those rooms; the drawing walk through 100 open
// portals reaching every room beside a flat loop calling PrepareRender over
// all objects. The flat loops walk no room and no portal, so both are
// self-checks (both times, no ratio).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RegisterCase.h"
#include "support/LevelKitRooms.h"

namespace {

constexpr int kRooms = 50;
constexpr int kPerRoom = 40;
constexpr int kActiveRooms = 10;

// The drawing walk clips the view through each portal it passes: a doorway
// without a box sits at the origin, beside and behind the camera, and shows
// nothing. Each doorway here is a wall across the camera's whole view (the
// camera looks along +z), so every portal is tested and none narrows the view,
// and the walk reaches every room.
void AcrossTheView(ScenePortal* portal)
{
    constexpr float kHalfWidth = 5000.0f;
    constexpr float kDepth = 100.0f;
    portal->m_box = zanith::core::aabbox3df(-kHalfWidth, -50, kDepth, kHalfWidth, 50, kDepth);
    portal->m_corners[0] = {-kHalfWidth, -50, kDepth};
    portal->m_corners[1] = {-kHalfWidth, 50, kDepth};
    portal->m_corners[2] = {kHalfWidth, 50, kDepth};
    portal->m_corners[3] = {kHalfWidth, -50, kDepth};
    portal->m_normal = {0, 0, 1};
}

struct Level
{
    Level()
    {
        fixture.recordOrder = false;
        for (int i = 0; i < kRooms; ++i)
            rooms.push_back(fixture.rooms.AddRowRoom(i));
        // A ring and a chord from each room: 100 portals.
        for (int i = 0; i < kRooms; ++i) {
            AcrossTheView(fixture.rooms.ConnectOneWay(rooms[i], rooms[(i + 1) % kRooms]));
            AcrossTheView(fixture.rooms.ConnectOneWay(rooms[i], rooms[(i + 7) % kRooms]));
        }
        for (int r = 0; r < kRooms; ++r)
            for (int k = 0; k < kPerRoom; ++k) {
                gametest::WalkedObject* object = fixture.Add("O" + std::to_string(r) + "_" + std::to_string(k),
                                                             rooms[r]);
                all.push_back(object);
                if (r < kActiveRooms)
                    updated.push_back(object);
                if (r > 0 && r < kActiveRooms && k == 0)
                    fixture.world.m_roomActivators[fixture.world.m_roomActivatorCount++] = object;
            }
        fixture.world.m_mainCharacter = static_cast<GameObject*>(rooms[0]->GetFirstObject());
        fixture.rooms.SetCamera({50, 0, 0}, rooms[0]);
    }

    gametest::RoomsWorld fixture;
    std::vector<SceneRoom*> rooms;
    std::vector<GameObject*> all;
    std::vector<GameObject*> updated;
};

Level& TheLevel()
{
    static Level level;
    return level;
}

void UpdateWalk(benchmark::State& state)
{
    Level& level = TheLevel();
    for (auto _ : state) {
        ++level.fixture.world.m_time;
        level.fixture.manager().Update(16);
    }
    if (level.fixture.manager().GetObjectsStepped() != kActiveRooms * kPerRoom)
        state.SkipWithError("the walk did not update the active rooms' objects");
}

void FlatUpdate(benchmark::State& state)
{
    Level& level = TheLevel();
    for (auto _ : state) {
        ++level.fixture.world.m_time;
        for (GameObject* object : level.updated) {
            object->m_stateTime = level.fixture.world.m_time;
            object->Update(16);
        }
        benchmark::ClobberMemory();
    }
}

void DrawingWalk(benchmark::State& state)
{
    Level& level = TheLevel();
    for (auto _ : state)
        level.fixture.manager().PrepareRender();
    // The counters run from one update walk to the next.
    const std::int32_t before = level.fixture.manager().GetObjectsDrawn();
    level.fixture.manager().PrepareRender();
    if (level.fixture.manager().GetObjectsDrawn() - before != kRooms * kPerRoom)
        state.SkipWithError("the walk did not reach every room");
}

void FlatDraw(benchmark::State& state)
{
    Level& level = TheLevel();
    for (auto _ : state) {
        for (GameObject* object : level.all)
            object->PrepareRender();
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    benchsupport::RegisterCheck("Walks/update_walk_2000_in_50_rooms", UpdateWalk, "Walks/flat_update_400", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Walks/flat_update_400", FlatUpdate, "", nullptr, benchmark::kMicrosecond);
    benchsupport::RegisterCheck("Walks/drawing_walk_50_rooms_100_portals", DrawingWalk, "Walks/flat_draw_2000", nullptr,
                                benchmark::kMicrosecond);
    benchsupport::Register("Walks/flat_draw_2000", FlatDraw, "", nullptr, benchmark::kMicrosecond);
    return true;
}();

} // namespace
