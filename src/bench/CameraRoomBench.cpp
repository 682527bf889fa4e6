// 1,000,000 short camera moves through a level of 40 rooms in a row joined by
// doorways: the room of the camera followed by CustomSceneManager::
// FindCameraRoom (the portal crossing tests of the current room) beside
// CustomSceneManager::GetRoomAt through the room map for the same end
// points. The camera walks back and forth through every doorway, and both
// ways find the same room at every point.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "RegisterCase.h"
#include "level/SceneRoomMap.h"
#include "support/LevelKitRoomMap.h"
#include "support/LevelKitRooms.h"

namespace {

constexpr int kMoves = 1000000;
constexpr int kRooms = 40;
// Rooms of 500 units in x (5 cells of 100), 1000 in z (10 cells).
constexpr float kRoomWidth = 500.0f;
constexpr float kStep = 20.0f;

struct Level
{
    Level()
    {
        gametest::RoomMapLayout layout = gametest::EmptyRoomMap(kRooms * 5, 10);
        layout.origin[0] = layout.origin[2] = 50;
        std::vector<SceneRoom*> room;
        for (int i = 0; i < kRooms; ++i) {
            room.push_back(rooms.AddRoom({kRoomWidth * float(i), 0, 0}, {kRoomWidth * float(i + 1), 300, 1000}));
            layout.columns.push_back({{i, 0}});
        }
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < kRooms * 5; ++x)
                layout.Cell(x, z) = static_cast<std::uint8_t>(x / 5);
        for (int i = 0; i + 1 < kRooms; ++i) {
            const float x = kRoomWidth * float(i + 1);
            rooms.Connect(room[std::size_t(i)], room[std::size_t(i + 1)], {x - 75, 0, 375, x + 75, 200, 625});
        }
        rooms.scene.m_roomMap = std::make_unique<SceneRoomMap>(&rooms.scene);
        gametest::FillRoomMap(*rooms.scene.m_roomMap, layout);

        // Back and forth along the row at mid height through the doorways.
        float x = 10.0f, dx = kStep;
        for (int i = 0; i <= kMoves; ++i) {
            points.emplace_back(x, 100.0f, 500.0f);
            if (x + dx > kRoomWidth * kRooms - 10.0f || x + dx < 10.0f)
                dx = -dx;
            x += dx;
        }
        // The two ways must agree for the times to compare the same work.
        SceneRoom* current = rooms.scene.GetRoomAt(points[0]);
        agree = current == room[0];
        for (int i = 1; i <= kMoves && agree; ++i) {
            current = rooms.scene.FindCameraRoom(points[std::size_t(i - 1)], points[std::size_t(i)], current);
            agree = current == rooms.scene.GetRoomAt(points[std::size_t(i)]);
        }
    }
    gametest::LevelRooms rooms;
    std::vector<zanith::core::vector3df> points;
    bool agree = false;
};

Level& TheLevel()
{
    static Level level;
    return level;
}

void CameraRoom(benchmark::State& state)
{
    Level& level = TheLevel();
    if (!level.agree)
        state.SkipWithError("the portal crossings and the room map find other rooms");
    const CustomSceneManager& scene = level.rooms.scene;
    for (auto _ : state) {
        SceneRoom* current = scene.GetRooms()[0];
        std::uintptr_t sum = 0;
        for (int i = 1; i <= kMoves; ++i) {
            current = scene.FindCameraRoom(level.points[std::size_t(i - 1)], level.points[std::size_t(i)], current);
            sum += reinterpret_cast<std::uintptr_t>(current);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}

void MapLookup(benchmark::State& state)
{
    Level& level = TheLevel();
    if (!level.agree)
        state.SkipWithError("the portal crossings and the room map find other rooms");
    const CustomSceneManager& scene = level.rooms.scene;
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (int i = 1; i <= kMoves; ++i)
            sum += reinterpret_cast<std::uintptr_t>(scene.GetRoomAt(level.points[std::size_t(i)]));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}

const bool kRegistered = [] {
    // Both sides are our own room searches (portal crossings against the room map): our code beside our code, so a
    // self-check.
    benchsupport::RegisterCheck("CameraRoom/FindCameraRoom_1M_moves_40_rooms", CameraRoom,
                                "CameraRoom/GetRoomAt_map_1M_points_40_rooms", nullptr, benchmark::kMillisecond);
    benchsupport::Register("CameraRoom/GetRoomAt_map_1M_points_40_rooms", MapLookup, "", nullptr,
                           benchmark::kMillisecond);
    return true;
}();

} // namespace
