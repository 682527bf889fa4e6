#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level/SceneRoomMap.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "level/SceneRoom.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LevelKitRoomMap.h"
#include "support/LevelKitRooms.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::RoomMapLayout;
using zanith::core::vector3df;
using Bytes = std::vector<std::uint8_t>;

// Reads the section from the bytes; the stream's position after it in *end.
bool ReadMap(SceneRoomMap& map, const Bytes& bytes, std::int32_t* end = nullptr)
{
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()),
                        const_cast<std::uint8_t*>(bytes.data()));
    DataStream in(&buffer, 0);
    const bool read = map.Read(in);
    if (end)
        *end = in.Tell();
    return read;
}

// A map read from the section written for a layout, for the scene manager.
std::unique_ptr<SceneRoomMap> MapOf(const RoomMapLayout& layout, CustomSceneManager* scene = nullptr)
{
    auto map = std::make_unique<SceneRoomMap>(scene);
    EXPECT_TRUE(ReadMap(*map, gametest::RoomMapBytes(layout)));
    return map;
}

TEST(SceneRoomMapTest, CellArithmetic)
{
    SceneRoomMap map(nullptr);
    gametest::FillRoomMap(map, gametest::EmptyRoomMap(4, 3));
    map.m_origin = {-50, 0, 1000};
    struct Case
    {
        float x, z;
        std::int32_t cellX, cellZ;
        bool valid;
    };
    // Cells run from centre - half to centre + half; a point left of the
    // origin cell's edge by less than one unit still truncates into it.
    const Case cases[] = {
        {-50, 1000, 0, 0, true},     {-100, 1000, 0, 0, true},    {-100.5f, 1000, 0, 0, true},
        {-101, 1000, -1, 0, false},  {-1000, 1000, -10, 0, false}, {-0.01f, 1049.9f, 0, 0, true},
        {0, 1050, 1, 1, true},       {249.9f, 1249.9f, 3, 2, true}, {300, 1000, 4, 0, false},
        {100, 1250, 2, 3, false},    {100, 949, 2, -1, false},
    };
    for (const Case& c : cases) {
        std::int32_t x = 99, z = 99;
        map.GetCell({c.x, 0, c.z}, x, z);
        EXPECT_EQ(x, c.cellX) << c.x;
        EXPECT_EQ(z, c.cellZ) << c.z;
        EXPECT_EQ(map.IsValidCell(x, z), c.valid) << c.x << "," << c.z;
    }
    const vector3df centre = map.GetCellCenter(3, 2);
    EXPECT_EQ(centre, vector3df(250, 0, 1200));
    // Positions far outside every range and NaN find no valid cell.
    std::int32_t x, z;
    map.GetCell({1e30f, 0, -1e30f}, x, z);
    EXPECT_FALSE(map.IsValidCell(x, z));
    map.GetCell({std::nanf(""), 0, 0}, x, z);
    EXPECT_FALSE(map.IsValidCell(x, z));
}

TEST(SceneRoomMapTest, EdgeSnapMovesToTheNearerEdge)
{
    SceneRoomMap map(nullptr);
    gametest::FillRoomMap(map, gametest::EmptyRoomMap(4, 4, 101));
    // Cell 1 has its centre at 101; half a cell is 50.
    vector3df p(101, 7, 101);
    map.SnapToCellEdgeX(p);
    EXPECT_EQ(p, vector3df(51, 7, 101));
    map.SnapToCellEdgeZ(p);
    EXPECT_EQ(p, vector3df(51, 7, 51));
    p = {120, 0, 90};
    map.SnapToCellEdgeX(p);
    map.SnapToCellEdgeZ(p);
    EXPECT_EQ(p, vector3df(151, 0, 51));
}

TEST(SceneRoomMapTest, StackedRoomsAreToldApartByHeight)
{
    gametest::LevelRooms rooms;
    SceneRoom* lower = rooms.AddRoom({0, 0, 0}, {300, 300, 300});
    SceneRoom* upper = rooms.AddRoom({0, 300, 0}, {300, 600, 300});
    const auto map = MapOf(gametest::StackedRoomsMap(), &rooms.scene);
    struct Case
    {
        float y;
        SceneRoom* room;
    };
    // A floor's own height belongs to the room below it; below every floor
    // is the lowest room.
    for (const Case& c : {Case{301, upper}, Case{300, lower}, Case{1, lower}, Case{0, lower}, Case{-40, lower}})
        EXPECT_EQ(map->GetRoom({100, c.y, 100}, false), c.room) << c.y;
    // The empty cells around find nothing without the neighbour search.
    EXPECT_EQ(map->GetRoom({10, 400, 100}, false), nullptr);
    EXPECT_EQ(map->GetRoom({10, 400, 100}, true), upper);
    EXPECT_EQ(map->GetRoom({100, 100, -200}, true), nullptr);
    // A room index beyond the room array gives no room.
    rooms.scene.m_rooms.pop_back();
    delete upper;
    EXPECT_EQ(map->GetRoomIndex({100, 400, 100}, false), 1);
    EXPECT_EQ(map->GetRoom({100, 400, 100}, false), nullptr);
    EXPECT_EQ(map->GetRoom({100, 200, 100}, false), lower);
}

TEST(SceneRoomMapTest, NeighbourSearchTakesTheNearestNonEmptyCell)
{
    const auto map = MapOf(gametest::GappedRowMap());
    struct Case
    {
        float x;
        std::int32_t withSearch;
    };
    // Cell x spans [100 x - 100, 100 x); the neighbours of cells 2, 3 and 5.
    const Case cases[] = {{140, 0}, {240, 1}, {410, 1}, {480, 2}, {120, 0}, {-300, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(map->GetRoomIndex({c.x, 10, 0}, true), c.withSearch) << c.x;
        EXPECT_EQ(map->GetRoomIndex({c.x, 10, 0}, false), -1) << c.x;
    }
    EXPECT_EQ(map->GetRoomIndex({350, 10, 0}, false), 1);
}

TEST(SceneRoomMapTest, SectionRoundTripsAndStopsAtItsEnd)
{
    const RoomMapLayout layout = gametest::BlocksMap();
    Bytes bytes = gametest::RoomMapBytes(layout);
    const std::size_t sectionSize = bytes.size();
    // The room file's portal data follows the section.
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    SceneRoomMap map(nullptr);
    std::int32_t end = 0;
    ASSERT_TRUE(ReadMap(map, bytes, &end));
    EXPECT_EQ(end, static_cast<std::int32_t>(sectionSize));
    EXPECT_EQ(map.m_origin, vector3df(-1000, 0, 500));
    EXPECT_EQ(map.m_cellSize, 50);
    ASSERT_EQ(map.m_columns.size(), layout.columns.size());
    for (std::int32_t z = 0; z < layout.depth; ++z)
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::uint8_t cell = layout.cells[static_cast<std::size_t>(z * layout.width + x)];
            const vector3df centre = map.GetCellCenter(x, z);
            // Just above the floor at -20: room 1 under the stacked room 3.
            const std::int32_t expected = cell == 255 ? -1 : layout.columns[cell].back().room;
            ASSERT_EQ(map.GetRoomIndex({centre.X, -19, centre.Z}, false), expected) << x << "," << z;
        }
    // Writing what was read gives the same bytes.
    const Bytes again = gametest::WrittenBytes([&map](DataStream& out) { EXPECT_TRUE(map.Write(out)); });
    EXPECT_EQ(again, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(sectionSize)));
}

TEST(SceneRoomMapTest, WriterRefusesWhatTheSectionCannotHold)
{
    gametest::LogFilterScope filters(false, 0);
    SceneRoomMap map(nullptr);
    map.m_width = map.m_depth = map.m_cellSize = 1;
    EXPECT_TRUE(gametest::WrittenBytes([&map](DataStream& out) { EXPECT_FALSE(map.Write(out)); }).empty());
    gametest::FillRoomMap(map, gametest::StackedRoomsMap());
    for (std::int32_t room = 0; room < 128; ++room)
        map.m_columns[0].push_back({room + 2, -room});
    EXPECT_TRUE(gametest::WrittenBytes([&map](DataStream& out) { EXPECT_FALSE(map.Write(out)); }).empty());
}

TEST(SceneRoomMapTest, AnEmptyColumnHoldsNoRoom)
{
    RoomMapLayout layout = gametest::EmptyRoomMap(2, 2);
    layout.columns = {{}};
    layout.Cell(0, 0) = 0;
    const auto map = MapOf(layout);
    EXPECT_EQ(map->GetRoomIndex({0, 0, 0}, false), -1);
    EXPECT_EQ(map->GetRoomIndex({100, 0, 0}, true), -1);
}

TEST(SceneRoomMapTest, HostileSectionsAreRefusedWithALine)
{
    const std::vector<RoomColumn> two = {{{0, 0}}, {{1, 0}}};
    const Bytes grid = gametest::WrittenBytes([](DataStream& out) {
        out.WriteU16(1);
        out.WriteU16(1);
        for (int i = 0; i < 4; ++i)
            out.WriteBool(0);
    });
    const auto with = [&grid](Bytes header) {
        header.insert(header.end(), grid.begin(), grid.end());
        return header;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    Bytes negativeCount = gametest::RoomMapHeaderBytes({}, 2, 2, 100);
    negativeCount[3] = 0x80;
    Bytes negativeEntries = gametest::RoomMapHeaderBytes(two, 2, 2, 100);
    negativeEntries[4] = 0xFF;
    RoomMapLayout badValue = gametest::EmptyRoomMap(2, 2);
    badValue.columns = two;
    badValue.Cell(1, 1) = 2;
    std::vector<Case> cases = {
        {"negative column count", with(negativeCount)},
        {"column count beyond the bytes", with(gametest::RoomMapHeaderBytes({}, 2, 2, 100, 1000000))},
        {"negative entry count", with(negativeEntries)},
        {"zero width", with(gametest::RoomMapHeaderBytes(two, 0, 2, 100))},
        {"negative depth", with(gametest::RoomMapHeaderBytes(two, 2, -3, 100))},
        {"width beyond 65535", with(gametest::RoomMapHeaderBytes(two, 65536, 2, 100))},
        {"zero cell size", with(gametest::RoomMapHeaderBytes(two, 2, 2, 0))},
        {"negative cell size", with(gametest::RoomMapHeaderBytes(two, 2, 2, -100))},
        {"cell naming a missing column", gametest::RoomMapBytes(badValue)},
    };
    const Bytes whole = gametest::RoomMapBytes(gametest::BlocksMap());
    for (std::size_t n = 0; n < whole.size(); n += 7)
        cases.push_back({"cut", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(n))});

    gametest::LogFilterScope filters(false, 3);
    AKLogger::SetCategoryEnabled(AKLP_3D, true);
    for (const Case& c : cases) {
        gametest::ConsoleCapture console;
        SceneRoomMap map(nullptr);
        EXPECT_FALSE(ReadMap(map, c.bytes)) << c.what << " " << c.bytes.size();
        EXPECT_EQ(map.m_grid, nullptr);
        EXPECT_TRUE(map.m_columns.empty());
        EXPECT_EQ(map.GetRoomIndex({0, 0, 0}, true), -1);
        const std::string text = console.Take();
        EXPECT_EQ(text.rfind("ERROR: the room map is refused: ", 0), 0u) << c.what << ": " << text;
    }
    // The lines are of the 3D category: off, nothing is printed.
    AKLogger::SetCategoryEnabled(AKLP_3D, false);
    gametest::ConsoleCapture console;
    SceneRoomMap map(nullptr);
    EXPECT_FALSE(ReadMap(map, with(gametest::RoomMapHeaderBytes(two, 2, 2, 0))));
    EXPECT_EQ(console.Take(), "");
}

TEST(SceneRoomMapTest, SceneManagerLooksUpThroughTheMapElseTheBoxes)
{
    gametest::LevelRooms rooms;
    SceneRoom* lower = rooms.AddRoom({0, 0, 0}, {300, 300, 300});
    SceneRoom* upper = rooms.AddRoom({0, 300, 0}, {300, 600, 300});
    CustomSceneManager& scene = rooms.scene;
    // The boxes: their boundaries are inside.
    EXPECT_EQ(scene.GetRoomAt({10, 300, 10}), lower);
    EXPECT_EQ(scene.GetRoomAt({10, 400, 10}), upper);
    scene.m_roomMap = MapOf(gametest::StackedRoomsMap(), &scene);
    EXPECT_EQ(scene.GetRoomAt({10, 400, 100}), nullptr);
    EXPECT_EQ(scene.GetRoomAt({10, 400, 100}, true), upper);
    EXPECT_EQ(scene.GetRoomAt({100, 400, 100}), upper);
    scene.clear();
    EXPECT_EQ(scene.m_roomMap, nullptr);
}

TEST(SceneRoomMapTest, TheLevelLoadReadsTheRoomFilesMap)
{
    gametest::LevelResources resources;
    Bytes roomFile = gametest::RoomMapBytes(gametest::StackedRoomsMap());
    // The portal data behind it.
    roomFile.insert(roomFile.end(), {0, 0, 0, 0});
    resources.Set(5, roomFile);
    resources.Set(6, {1, 0, 0});
    resources.Mount();
    gametest::LevelRooms rooms;
    rooms.AddRoom({0, 0, 0}, {300, 300, 300});
    SceneRoom* upper = rooms.AddRoom({0, 300, 0}, {300, 600, 300});
    CustomSceneManager& scene = rooms.scene;
    scene.LoadRooms(nullptr, 5);
    ASSERT_NE(scene.m_roomMap, nullptr);
    EXPECT_EQ(scene.GetRoomAt({10, 400, 100}, true), upper);
    // A refused map, or no room file, leaves the level to its room boxes.
    gametest::LogFilterScope quiet(false, 0);
    for (std::int32_t file : {6, -1}) {
        scene.LoadRooms(nullptr, file);
        EXPECT_EQ(scene.m_roomMap, nullptr) << file;
        EXPECT_EQ(scene.GetRoomAt({10, 400, 10}), upper) << file;
    }
}

// The column of a cell as a map over the kit's rooms computes it (rooms
// numbered by the array; a multi-room object where asked).
struct ColumnLevel
{
    explicit ColumnLevel(int roomCount, int multiRoom = -1)
    {
        for (int i = 0; i < roomCount; ++i)
            rooms.AddRowRoom(i, i == multiRoom);
    }
    // The cell's column, empty for a cell without one; rays run from 0 to 1000.
    RoomColumn Column(std::vector<SceneRoomMap::Hit> hits)
    {
        const unsigned char cell = map.ComputeCell(std::move(hits), 0.0f, 1000.0f);
        const RoomColumn* column = map.GetColumn(cell);
        EXPECT_TRUE(cell == SceneRoomMap::k_emptyCell || column);
        return column ? *column : RoomColumn();
    }
    gametest::LevelRooms rooms;
    SceneRoomMap map{&rooms.scene};
};

TEST(SceneRoomMapColumnsTest, CellColumnsFromHits)
{
    struct Case
    {
        const char* what;
        std::vector<SceneRoomMap::Hit> hits;
        RoomColumn column;
    };
    const Case cases[] = {
        {"no hit", {}, {}},
        {"hits on no room", {{0.2f, -1}, {0.5f, 7}}, {}},
        {"multi-room object left out", {{0.3f, 2}}, {}},
        // Heights truncate; each room's lowest hit counts, whatever order the
        // hits come in.
        {"two floors", {{0.9f, 1}, {0.6f, 0}, {0.1005f, 1}}, {{0, 600}, {1, 100}}},
        {"249 apart share, the higher floor keeps", {{0.1f, 0}, {0.349f, 1}}, {{1, 349}}},
        {"250 apart stay apart", {{0.1f, 0}, {0.35f, 1}}, {{1, 350}, {0, 100}}},
        {"equal heights keep the first room", {{0.4f, 1}, {0.4f, 0}}, {{0, 400}}},
        // Room 3 is within 250 of both; only the first entry (room 0) is looked at.
        {"only the first close entry", {{0.0f, 0}, {0.3f, 1}, {0.15f, 3}}, {{1, 300}, {3, 150}}},
    };
    for (const Case& c : cases) {
        ColumnLevel level(4, 2);
        EXPECT_EQ(level.Column(c.hits), c.column) << c.what;
    }
}

TEST(SceneRoomMapColumnsTest, ColumnsAreSharedAndMerged)
{
    ColumnLevel level(4);
    SceneRoomMap& map = level.map;
    EXPECT_EQ(map.FindOrAddColumn({{0, 100}, {1, 500}}), 0);
    // The same rooms in the same order share the column with the lower floors.
    EXPECT_EQ(map.FindOrAddColumn({{1, 450}, {0, 120}}), 0);
    EXPECT_EQ(*map.GetColumn(0), (RoomColumn{{1, 450}, {0, 100}}));
    // Other rooms, or the same rooms in another order, get columns of their own.
    EXPECT_EQ(map.FindOrAddColumn({{2, 0}}), 1);
    EXPECT_EQ(map.FindOrAddColumn({{0, 600}, {1, 100}}), 2);
    // A column whose entries the existing one holds joins it...
    EXPECT_EQ(map.FindOrAddColumn({{1, 450}}), 0);
    // ...and one holding all of an existing column's entries extends it.
    EXPECT_EQ(map.FindOrAddColumn({{2, 0}, {3, -200}}), 1);
    EXPECT_EQ(*map.GetColumn(1), (RoomColumn{{2, 0}, {3, -200}}));
    EXPECT_EQ(map.m_columns.size(), 3u);

    struct Merge
    {
        RoomColumn existing, added;
        bool merges;
        RoomColumn after;
    };
    const Merge merges[] = {
        {{{0, 10}, {1, 5}}, {{0, 10}}, true, {{0, 10}, {1, 5}}},
        {{{0, 10}}, {{1, 20}, {0, 10}}, true, {{1, 20}, {0, 10}}},
        {{{0, 10}}, {{1, 20}, {0, 11}}, false, {{0, 10}}},
        {{{0, 10}, {1, 5}}, {{1, 10}, {0, 5}}, false, {{0, 10}, {1, 5}}},
        {{{0, 10}, {1, 5}}, {{0, 3}, {1, 9}}, true, {{1, 5}, {0, 3}}},
        {{}, {{0, 1}}, true, {{0, 1}}},
    };
    for (const Merge& m : merges) {
        RoomColumn existing = m.existing;
        EXPECT_EQ(SceneRoomMap::MergeColumns(existing, m.added), m.merges);
        EXPECT_EQ(existing, m.after);
    }
}

TEST(SceneRoomMapColumnsTest, TheTableStopsAt255ColumnsWithOneLine)
{
    gametest::LogFilterScope filters(false, 3);
    AKLogger::SetCategoryEnabled(AKLP_3D, true);
    ColumnLevel level(1);
    std::vector<int> added;
    std::string text;
    {
        gametest::ConsoleCapture console;
        // One room per column: no two columns merge.
        for (std::int32_t i = 0; i < 257; ++i)
            added.push_back(level.map.FindOrAddColumn({{i, 0}}));
        // A column already there is still found.
        added.push_back(level.map.FindOrAddColumn({{7, -10}}));
        text = console.Take();
    }
    for (std::int32_t i = 0; i < 255; ++i)
        ASSERT_EQ(added[std::size_t(i)], i);
    EXPECT_EQ(added[255], 255);
    EXPECT_EQ(added[256], 255);
    EXPECT_EQ(added[257], 7);
    EXPECT_EQ(level.map.m_columns.size(), 255u);
    EXPECT_EQ(text, "ERROR: the room map holds at most 255 room columns: cells beyond stay empty\n");
}

} // namespace
