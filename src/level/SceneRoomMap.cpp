/*
 * Finds which room of a level a point lies in, by turning its x and z into a grid cell, the cell's
 * byte into a column of stacked rooms, and its height into one room of that column. The grid and
 * the column table are filled together, either by Read from a room file or by Compute from
 * vertical rays, and Write stores them in the layout Read expects. Lookups then run from GetRoom
 * through GetRoomIndex, GetCell and GetColumn. Cells store column indices, so a column must keep
 * its place in the table once a cell names it.
 */
#include "level/SceneRoomMap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "level/CustomSceneManager.h"
#include "resources/AKLogger.h"
#include "level/SceneRoom.h"
#include "physics/PhysicsManager.h"

namespace {

// A float truncated toward zero into 64 bits; values beyond what 64 bits
// hold (and NaN, as a very low value) saturate well inside them, so that the
// cell arithmetic after it cannot overflow.
std::int64_t Truncate64(float v)
{
    constexpr std::int64_t kLimit = std::int64_t(1) << 62;
    // The comparison is negated because NaN fails it and so returns here, before the cast, which
    // is undefined for NaN and for values outside 64 bits.
    if (!(v > -4.0e18f))
        return -kLimit;
    if (!(v < 4.0e18f))
        return kLimit;
    return static_cast<std::int64_t>(v);
}

std::int32_t Saturate32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The cell index along one axis of a coordinate relative to the origin.
std::int32_t CellIndex(float relative, std::int32_t cellSize)
{
    // Adding half a cell makes index 0 cover the cell centred on the origin. With cells of 100, a
    // relative 49 gives 99 / 100 = 0 and a relative 50 gives 100 / 100 = 1.
    std::int64_t i = Truncate64(relative + static_cast<float>(cellSize / 2));
    // Integer division rounds toward zero, which would put points just below cell 0 into it. With
    // cells of 100, a relative -60 gives -10, then -110, and -110 / 100 = -1.
    if (i < 0)
        i -= cellSize;
    return Saturate32(i / cellSize);
}

// A neighbour cell of the neighbour search: its indices and its squared
// distance from the position, truncated to an integer.
struct SortedTile
{
    std::int32_t x;
    std::int32_t z;
    std::int32_t distance;
};

// Nearest first. Sorted stably, equal distances keep the order the tiles are
// listed in, so the result does not depend on the sort's implementation.
bool CompareSortedTile(const SortedTile& a, const SortedTile& b) { return a.distance < b.distance; }

void LogRefused(const char* reason) { AKLogger::Log(AKLP_3D, 3, "ERROR: the room map is refused: %s\n", reason); }

// The result is signed, so a position past the end gives a negative count and fails the size tests
// of the readers.
std::int64_t SceneRoomMapBytesLeft(DataStream& stream)
{
    return static_cast<std::int64_t>(stream.GetSize()) - stream.Tell();
}

} // namespace

// The scene manager is held without ownership and must outlive the map. It may be null:
// GetRoomIndex still works then, while GetRoom finds nothing and Compute refuses.
SceneRoomMap::SceneRoomMap(CustomSceneManager* sceneManager) : m_sceneManager(sceneManager) {}

SceneRoomMap::~SceneRoomMap() = default;

// Zero width and depth make IsValidCell reject any cell, and the missing grid makes GetRoomIndex
// answer -1, so a cleared map can be queried without harm.
void SceneRoomMap::Clear()
{
    m_origin = {0, 0, 0};
    m_cellSize = m_width = m_depth = 0;
    m_grid.reset();
    m_columns.clear();
}

bool SceneRoomMap::Read(DataStream& stream)
{
    // Clearing first means a failed read leaves an empty map and not the previous level's data.
    // The refuse helper clears again because the column table is filled before the grid is known
    // to be good.
    Clear();
    const auto refuse = [this](const char* reason) {
        LogRefused(reason);
        Clear();
        return false;
    };
    if (SceneRoomMapBytesLeft(stream) < 4)
        return refuse("the section ends early");
    const std::int32_t columnCount = stream.ReadInt();
    if (columnCount < 0)
        return refuse("the column count is negative");
    // Every column takes at least its count byte.
    if (columnCount > SceneRoomMapBytesLeft(stream))
        return refuse("the column count is larger than the file can hold");
    if (const char* reason = ReadColumnTable(stream, columnCount))
        return refuse(reason);
    // Six 4-byte integers follow the table: width, depth, cell size and the three origin
    // coordinates.
    if (SceneRoomMapBytesLeft(stream) < 24)
        return refuse("the section ends early");
    const std::int32_t width = stream.ReadInt();
    const std::int32_t depth = stream.ReadInt();
    const std::int32_t cellSize = stream.ReadInt();
    // The calls in a braced list run from left to right, so the coordinates are read in file
    // order; as function arguments they would have no fixed order.
    const std::int32_t origin[3] = {stream.ReadInt(), stream.ReadInt(), stream.ReadInt()};
    if (width <= 0 || depth <= 0 || width > k_maxSide || depth > k_maxSide)
        return refuse("the map's width or depth is out of range");
    if (cellSize <= 0)
        return refuse("the cell size is not positive");
    const char* reason = nullptr;
    // Cell values must stay below the number of columns, and 255 is kept for empty cells. With 10
    // columns the limit is 10, with 300 it is 255, so the cast always fits.
    const auto valueLimit = static_cast<unsigned char>(std::min<std::int32_t>(columnCount, k_emptyCell));
    std::unique_ptr<Grid> grid = Grid::Read(stream, width, depth, valueLimit, &reason);
    if (!grid)
        return refuse(reason);
    m_width = width;
    m_depth = depth;
    m_cellSize = cellSize;
    m_origin = {static_cast<float>(origin[0]), static_cast<float>(origin[1]), static_cast<float>(origin[2])};
    m_grid = std::move(grid);
    return true;
}

// Fills m_columns in place and may stop halfway with a reason; the caller then has to clear the
// map, as Read does.
const char* SceneRoomMap::ReadColumnTable(DataStream& stream, std::int32_t count)
{
    m_columns.resize(static_cast<std::size_t>(count));
    for (RoomColumn& column : m_columns) {
        if (SceneRoomMapBytesLeft(stream) < 1)
            return "the section ends early";
        // The count byte is signed, so a byte above 127 reads as negative and is refused.
        const std::int32_t entries = stream.ReadS8();
        if (entries < 0)
            return "a column's entry count is negative";
        // An entry takes 8 bytes, a room index and a height. Testing the whole column before the
        // resize means the loop below needs no test per entry.
        if (8 * static_cast<std::int64_t>(entries) > SceneRoomMapBytesLeft(stream))
            return "the section ends early";
        column.resize(static_cast<std::size_t>(entries));
        for (RoomColumnEntry& entry : column) {
            entry.room = stream.ReadInt();
            entry.height = stream.ReadInt();
        }
    }
    return nullptr;
}

bool SceneRoomMap::Write(DataStream& stream) const
{
    if (!m_grid) {
        AKLogger::Log(AKLP_3D, 3, "ERROR: a room map without a grid cannot be written\n");
        return false;
    }
    // The column sizes are checked before the first byte goes out, so a refusal leaves the stream
    // untouched.
    for (const RoomColumn& column : m_columns)
        if (column.size() > k_maxColumnEntries) {
            AKLogger::Log(AKLP_3D, 3, "ERROR: a room column of %d rooms cannot be written (at most %d)\n",
                          static_cast<int>(column.size()), static_cast<int>(k_maxColumnEntries));
            return false;
        }
    stream.WriteInt(static_cast<std::int32_t>(m_columns.size()));
    for (const RoomColumn& column : m_columns) {
        stream.WriteU8(static_cast<std::uint8_t>(column.size()));
        for (const RoomColumnEntry& entry : column) {
            stream.WriteInt(entry.room);
            stream.WriteInt(entry.height);
        }
    }
    stream.WriteInt(m_width);
    stream.WriteInt(m_depth);
    stream.WriteInt(m_cellSize);
    // The file holds whole numbers, so a computed origin loses its fraction: 12.7 is written as 12
    // and the map read back lies 0.7 lower along that axis.
    stream.WriteInt(Saturate32(Truncate64(m_origin.X)));
    stream.WriteInt(Saturate32(Truncate64(m_origin.Y)));
    stream.WriteInt(Saturate32(Truncate64(m_origin.Z)));
    m_grid->Write(stream);
    return true;
}

void SceneRoomMap::GetCell(const zanith::core::vector3df& position, std::int32_t& x, std::int32_t& z) const
{
    // Without a cell size the division would be by zero; -1 is an index that IsValidCell rejects.
    if (m_cellSize <= 0) {
        x = z = -1;
        return;
    }
    x = CellIndex(position.X - m_origin.X, m_cellSize);
    z = CellIndex(position.Z - m_origin.Z, m_cellSize);
}

zanith::core::vector3df SceneRoomMap::GetCellCenter(std::int32_t x, std::int32_t z) const
{
    // The product is taken in 64 bits because GetCell can return indices saturated at the 32-bit
    // limits.
    return {m_origin.X + static_cast<float>(static_cast<std::int64_t>(x) * m_cellSize), 0.0f,
            m_origin.Z + static_cast<float>(static_cast<std::int64_t>(z) * m_cellSize)};
}

const RoomColumn* SceneRoomMap::GetColumn(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_columns.size())
        return nullptr;
    return &m_columns[static_cast<std::size_t>(index)];
}

// Needs a grid, which GetRoomIndex has checked. With cells of 100 and a point 30 past the centre
// along x, the squared distances are 4900 for x + 1, 10900 for both z neighbours and 16900 for x -
// 1, so they are tried in that order, z - 1 before z + 1.
unsigned char SceneRoomMap::FindNeighbourValue(const zanith::core::vector3df& position, std::int32_t x,
                                               std::int32_t z) const
{
    static constexpr std::int32_t kOffsets[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    SortedTile tiles[4];
    for (int i = 0; i < 4; ++i) {
        SortedTile& tile = tiles[i];
        tile.x = Saturate32(std::int64_t(x) + kOffsets[i][0]);
        tile.z = Saturate32(std::int64_t(z) + kOffsets[i][1]);
        const zanith::core::vector3df centre = GetCellCenter(tile.x, tile.z);
        const float dx = centre.X - position.X;
        const float dz = centre.Z - position.Z;
        tile.distance = Saturate32(Truncate64(dx * dx + dz * dz));
    }
    std::stable_sort(tiles, tiles + 4, CompareSortedTile);
    for (const SortedTile& tile : tiles) {
        // Neighbours of a border cell can lie outside the grid and must be skipped before the grid
        // is read.
        if (!IsValidCell(tile.x, tile.z))
            continue;
        const unsigned char value = m_grid->Get(tile.x, tile.z);
        if (value != k_emptyCell)
            return value;
    }
    return k_emptyCell;
}

std::int32_t SceneRoomMap::GetRoomIndex(const zanith::core::vector3df& position, bool searchNeighbours) const
{
    if (!m_grid)
        return -1;
    std::int32_t x, z;
    GetCell(position, x, z);
    if (!IsValidCell(x, z))
        return -1;
    unsigned char value = m_grid->Get(x, z);
    if (value == k_emptyCell) {
        if (!searchNeighbours)
            return -1;
        value = FindNeighbourValue(position, x, z);
    }
    // A column the file names but does not hold, or one without rooms, gives
    // no room.
    const RoomColumn* column = GetColumn(value);
    if (!column || column->empty())
        return -1;
    // Relies on the column running from the highest floor to the lowest. With floors at 600 and 0,
    // a height of 700 gives the first room and 300 the second; -50 is below both and falls through
    // to the last entry. The test is strict, so a point exactly at 600 also gets the second room.
    for (const RoomColumnEntry& entry : *column)
        if (static_cast<float>(entry.height) < position.Y)
            return entry.room;
    return column->back().room;
}

SceneRoom* SceneRoomMap::GetRoom(const zanith::core::vector3df& position, bool searchNeighbours) const
{
    const std::int32_t index = GetRoomIndex(position, searchNeighbours);
    // Read does not compare the room indices of the file with the room array, so the range is
    // tested here.
    if (!m_sceneManager || index < 0 || index >= m_sceneManager->GetRoomCount())
        return nullptr;
    return m_sceneManager->GetRooms()[static_cast<std::size_t>(index)];
}

void SceneRoomMap::SnapToCellEdgeX(zanith::core::vector3df& position) const
{
    std::int32_t x, z;
    GetCell(position, x, z);
    SnapToCellEdge(position.X, GetCellCenter(x, z).X);
}

void SceneRoomMap::SnapToCellEdgeZ(zanith::core::vector3df& position) const
{
    std::int32_t x, z;
    GetCell(position, x, z);
    SnapToCellEdge(position.Z, GetCellCenter(x, z).Z);
}

// With cells of 100 and a centre at 300, 320 moves to 350 and 280 to 250; a coordinate exactly on
// the centre goes to the lower edge. The half is a whole number, so cells of 5 snap 2 units from
// the centre.
void SceneRoomMap::SnapToCellEdge(float& coordinate, float centre) const
{
    const auto half = static_cast<float>(m_cellSize / 2);
    coordinate = centre < coordinate ? centre + half : centre - half;
}

// Takes the hits by value because it sorts them. Bottom and top must be the ends of the ray that
// was cast, since fractions are turned back into heights with them.
unsigned char SceneRoomMap::ComputeCell(std::vector<Hit> hits, float bottom, float top)
{
    if (hits.empty() || !m_sceneManager)
        return k_emptyCell;
    // With the hits in rising order, the search below finds a room's lowest hit, which counts as
    // its floor.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
    const std::vector<SceneRoom*>& rooms = m_sceneManager->GetRooms();
    RoomColumn column;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i]->IsMultiRoom())
            continue;
        const auto room = static_cast<std::int32_t>(i);
        const auto hit = std::find_if(hits.begin(), hits.end(), [room](const Hit& h) { return h.room == room; });
        if (hit == hits.end())
            continue;
        // With a ray from 0 to 1000, a fraction of 0.25 gives a floor height of 250.
        const std::int32_t h = Saturate32(Truncate64(bottom + (top - bottom) * hit->fraction));
        const auto shared = std::find_if(column.begin(), column.end(), [h](const RoomColumnEntry& e) {
            return static_cast<float>(std::llabs(std::int64_t(e.height) - h)) < k_sharedFloorDistance;
        });
        // Of two rooms sharing an entry the higher floor wins, and on equal heights the room with
        // the smaller index stays. Floors at 0 and 249 share an entry, floors at 0 and 250 do not.
        if (shared == column.end())
            column.push_back({room, h});
        else if (h > shared->height)
            *shared = {room, h};
    }
    if (column.empty())
        return k_emptyCell;
    return FindOrAddColumn(std::move(column));
}

unsigned char SceneRoomMap::FindOrAddColumn(RoomColumn column)
{
    // MergeColumns compares columns of equal length position by position, so the new column must
    // be in the table's order first.
    std::sort(column.begin(), column.end(), CompareColumnEntries);
    // A match changes the stored column in place and keeps its index, so cells already given that
    // index remain valid but see the merged rooms and heights.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (MergeColumns(m_columns[i], column))
            return static_cast<unsigned char>(i);
    if (m_columns.size() >= k_maxColumns) {
        // The flag keeps the message from repeating for further cells that find the table full.
        if (!m_columnLimitLogged)
            AKLogger::Log(AKLP_3D, 3, "ERROR: the room map holds at most %d room columns: cells beyond stay empty\n",
                          static_cast<int>(k_maxColumns));
        m_columnLimitLogged = true;
        return k_emptyCell;
    }
    m_columns.push_back(std::move(column));
    return static_cast<unsigned char>(m_columns.size() - 1);
}

// Merging rooms 3 at 600 and 1 at 0 with a column of room 1 at -20 gives 3 at 600 and 1 at -20.
// The returns of false come before the first change to the existing column.
bool SceneRoomMap::MergeColumns(RoomColumn& existing, const RoomColumn& added)
{
    if (existing.size() != added.size()) {
        if (!ColumnContains(existing, added)) {
            if (!ColumnContains(added, existing))
                return false;
            for (const RoomColumnEntry& entry : added)
                if (!ColumnHasRoom(existing, entry.room))
                    existing.push_back(entry);
        }
    } else {
        for (std::size_t i = 0; i < existing.size(); ++i)
            if (existing[i].room != added[i].room)
                return false;
    }
    // The lower floor is kept so that a point standing above either cell's floor still lies above
    // the shared one.
    for (RoomColumnEntry& entry : existing) {
        const auto same = std::find_if(added.begin(), added.end(),
                                       [&entry](const RoomColumnEntry& e) { return e.room == entry.room; });
        if (same != added.end())
            entry.height = std::min(entry.height, same->height);
    }
    // Added entries and lowered heights can break the order that the lookup by height depends on.
    std::sort(existing.begin(), existing.end(), CompareColumnEntries);
    return true;
}

void SceneRoomMap::Compute(std::int32_t cellSize, PhysicsManager* physics)
{
    Clear();
    if (!m_sceneManager || !physics || cellSize < 1) {
        AKLogger::LogGeneral("ERROR: the room map needs a physics world and a cell size of 1 or more\n");
        return;
    }
    // Cell size and origin must be set before the loop, because GetCellCenter computes the ray
    // positions from them.
    m_cellSize = cellSize;
    const zanith::core::aabbox3df box = m_sceneManager->GetRoomsBoundingBox();
    m_origin = box.MinEdge;
    const auto cells = [cellSize](float from, float to) {
        const float count = (to - from) / static_cast<float>(cellSize);
        // An empty or inverted box gives no cells, a huge one the most a
        // room file can hold.
        if (!(count >= 1.0f))
            return 0;
        return count >= static_cast<float>(k_maxSide) ? k_maxSide : static_cast<std::int32_t>(count);
    };
    m_width = cells(box.MinEdge.X, box.MaxEdge.X);
    m_depth = cells(box.MinEdge.Z, box.MaxEdge.Z);
    // The ray reaches half a unit past the box at both ends, so that surfaces lying exactly on its
    // bottom or top are inside the ray and not at its end points.
    const float bottom = box.MinEdge.Y - 0.5f;
    const float top = box.MaxEdge.Y + 0.5f;

    std::vector<unsigned char> values(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_depth),
                                      k_emptyCell);
    std::vector<Hit> hits;
    for (std::int32_t z = 0; z < m_depth; ++z)
        for (std::int32_t x = 0; x < m_width; ++x) {
            const zanith::core::vector3df c = GetCellCenter(x, z);
            const float from[3] = {c.X, bottom, c.Z};
            const float to[3] = {c.X, top, c.Z};
            hits.clear();
            for (const PhysicsManager::RayHit& hit : physics->CastRayAll(from, to, 0))
                hits.push_back({hit.fraction, hit.room});
            values[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] =
                ComputeCell(hits, bottom, top);
        }
    // A level box smaller than one cell along x or z leaves no values; no grid is built then and
    // lookups answer -1.
    if (!values.empty())
        BuildGrid(values.data());
}

// Takes its size from m_width and m_depth, so both must be set first and match the array.
void SceneRoomMap::BuildGrid(const unsigned char* cells)
{
    m_grid = std::make_unique<Grid>(cells, m_width, m_depth);
}
