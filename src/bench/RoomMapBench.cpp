// 1,000,000 CustomSceneManager::GetRoomAt calls at random points over a
// level of 60 rooms on a 256 x 256-cell room map, through the map beside the
// same calls without it (the linear search of the room boxes). The boxes run
// along the cell edges, so both find the same room for every point.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "RegisterCase.h"
#include "level/SceneRoomMap.h"
#include "resources/BufferStream.h"
#include "support/LevelKitRoomMap.h"
#include "support/LevelKitRooms.h"

namespace {

constexpr int kQueries = 1000000;
constexpr int kSide = 256;
constexpr int kCellSize = 100;
// 10 x 6 rooms of 24 x 40 cells, with empty cells between them.
constexpr int kRoomColumns = 10;
constexpr int kRoomRows = 6;

struct Level
{
    Level()
    {
        gametest::RoomMapLayout layout = gametest::EmptyRoomMap(kSide, kSide, kCellSize);
        for (int r = 0; r < kRoomRows; ++r)
            for (int c = 0; c < kRoomColumns; ++c) {
                const int x0 = c * 25 + 1, z0 = r * 42 + 1;
                const int room = r * kRoomColumns + c;
                // Cell x spans [100 x - 50, 100 x + 50).
                rooms.AddRoom({float(x0 * kCellSize - 50), 0, float(z0 * kCellSize - 50)},
                                    {float((x0 + 24) * kCellSize - 50), 500, float((z0 + 40) * kCellSize - 50)});
                layout.columns.push_back({{room, 0}});
                for (int z = z0; z < z0 + 40; ++z)
                    for (int x = x0; x < x0 + 24; ++x)
                        layout.Cell(x, z) = static_cast<std::uint8_t>(room);
            }
        const std::vector<std::uint8_t> bytes = gametest::RoomMapBytes(layout);
        BufferStream buffer(BufferStream::kRead, std::int32_t(bytes.size()), const_cast<std::uint8_t*>(bytes.data()));
        DataStream in(&buffer, 0);
        map = std::make_unique<SceneRoomMap>(&rooms.scene);
        readOk = map->Read(in);

        std::mt19937 random(3);
        std::uniform_real_distribution<float> where(-50.0f, float(kSide * kCellSize - 50)), height(1.0f, 499.0f);
        for (int i = 0; i < kQueries; ++i)
            points.emplace_back(where(random), height(random), where(random));
        // The two ways must agree for the times to compare the same work.
        for (int i = 0; i < kQueries && readOk; i += 97)
            readOk = map->GetRoom(points[std::size_t(i)], false) == rooms.scene.GetRoomAt(points[std::size_t(i)]);
    }
    gametest::LevelRooms rooms;
    std::unique_ptr<SceneRoomMap> map;
    bool readOk = false;
    std::vector<zanith::core::vector3df> points;
};

Level& TheLevel()
{
    static Level level;
    return level;
}

void Lookup(benchmark::State& state, bool withMap)
{
    Level& level = TheLevel();
    if (!level.readOk)
        state.SkipWithError("the room map was refused, or finds other rooms than the boxes");
    CustomSceneManager& scene = level.rooms.scene;
    if (withMap)
        scene.m_roomMap = std::move(level.map);
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (const zanith::core::vector3df& p : level.points)
            sum += reinterpret_cast<std::uintptr_t>(scene.GetRoomAt(p));
        benchmark::DoNotOptimize(sum);
    }
    if (withMap)
        level.map = std::move(scene.m_roomMap);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void WithMap(benchmark::State& state) { Lookup(state, true); }

void RoomBoxes(benchmark::State& state) { Lookup(state, false); }

const bool kRegistered = [] {
    // The box search is the same call without its room map: our code beside our code, a self-check.
    benchsupport::RegisterCheck("RoomMap/GetRoomAt_1M_60_rooms_map", WithMap, "RoomMap/GetRoomAt_1M_60_rooms_boxes",
                                nullptr, benchmark::kMillisecond);
    benchsupport::Register("RoomMap/GetRoomAt_1M_60_rooms_boxes", RoomBoxes, "", nullptr, benchmark::kMillisecond);
    return true;
}();

} // namespace
