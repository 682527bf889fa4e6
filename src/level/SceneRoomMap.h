#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "level/HGrid.h"
#include "level/RoomColumn.h"
#include "resources/DataStream.h"
#include "zanith/core/vector3d.h"

class CustomSceneManager;
class PhysicsManager;
class SceneRoom;

// The room map of a level: a grid of square cells over the level in x and z
// (y is up), each naming a room column, the rooms stacked above the cell with
// the heights of their floors. A point is looked up by its cell, then by its
// height in the column. Room indices are positions in the scene manager's
// room array. Built once (read from the room file, or computed from the
// level's ray hits) and read-only after. Main thread only.
class SceneRoomMap
{
public:
    using Grid = HGrid<unsigned char, static_cast<unsigned char>(255)>;
    static constexpr unsigned char k_emptyCell = 255;
    // Cell values are column indices 0 to 254: 255 means no room.
    static constexpr std::size_t k_maxColumns = 255;
    // The most cells along either axis a room file may give.
    static constexpr std::int32_t k_maxSide = 65535;
    // The most entries the room file's signed count byte holds.
    static constexpr std::size_t k_maxColumnEntries = 127;
    // Two rooms whose floors over a cell lie closer than this share one entry.
    static constexpr float k_sharedFloorDistance = 250.0f;

    // A hit of a cell's vertical ray: its fraction from the bottom (0) to the
    // top (1) of the ray, and the room index that the level collision it lies
    // on carries (-1 for anything else).
    struct Hit
    {
        float fraction;
        std::int32_t room;
    };

    explicit SceneRoomMap(CustomSceneManager* sceneManager);
    SceneRoomMap(const SceneRoomMap&) = delete;
    SceneRoomMap& operator=(const SceneRoomMap&) = delete;
    virtual ~SceneRoomMap();

    // Reads the room-map section of a room file at the stream's position.
    // The file is outside input: a count, size or value that its bytes or
    // tables cannot hold refuses the whole section with one "ERROR: " line,
    // leaves the map empty (it finds no room) and answers false.
    bool Read(DataStream& stream);
    // Writes the section as Read reads it; false, with a line logged and
    // nothing written, without a grid or with a column of more entries than
    // the file's count byte holds.
    bool Write(DataStream& stream) const;

    // The room that holds the position (GetRoomIndex through the scene
    // manager's room array); null for none or an index outside the array.
    SceneRoom* GetRoom(const zanith::core::vector3df& position, bool searchNeighbours) const;
    // The room index the map gives the position, -1 for none: the cell's
    // column (with searchNeighbours, an empty cell takes the nearest of its
    // four edge neighbours that has one), then the first room whose floor
    // lies below the position, else the lowest.
    std::int32_t GetRoomIndex(const zanith::core::vector3df& position, bool searchNeighbours) const;

    // Moves the position onto the nearer edge of its cell along x (z).
    void SnapToCellEdgeX(zanith::core::vector3df& position) const;
    void SnapToCellEdgeZ(zanith::core::vector3df& position) const;

    // The cell of a position (indices outside the map for positions outside).
    void GetCell(const zanith::core::vector3df& position, std::int32_t& x, std::int32_t& z) const;
    zanith::core::vector3df GetCellCenter(std::int32_t x, std::int32_t z) const;
    bool IsValidCell(std::int32_t x, std::int32_t z) const { return x >= 0 && x < m_width && z >= 0 && z < m_depth; }
    // Null for an index outside the table.
    const RoomColumn* GetColumn(std::int32_t index) const;

    // The cell value of a cell whose ray met the hits (in any order) between
    // the heights bottom and top: 255 when no room of the array (multi-room
    // objects aside) was hit, else the index of its column in the table.
    unsigned char ComputeCell(std::vector<Hit> hits, float bottom, float top);
    // The table index of a column equal to the given one (merged with it),
    // or of the column added for it; 255, logged once per map, when the
    // table already holds as many columns as a cell can name.
    unsigned char FindOrAddColumn(RoomColumn column);
    // Merges the added column into the existing one when they list the same
    // rooms, or one lists all of the other's entries; keeps the lower floor
    // of each room. False (nothing changed) when they do not fit.
    static bool MergeColumns(RoomColumn& existing, const RoomColumn& added);

    // Fills the map from the level: a grid over the rooms' box with cells of
    // cellSize units, each cell's column from the hits of a vertical ray
    // through the physics world at its centre. Empty, with a line logged,
    // without a physics world or for a cell size below 1.
    void Compute(std::int32_t cellSize, PhysicsManager* physics);
    // Builds the grid from a full array of width x depth cell values (row z,
    // column x).
    void BuildGrid(const unsigned char* cells);
    // Empties the map.
    void Clear();

    CustomSceneManager* m_sceneManager;
    // The world position of the centre of cell (0, 0); y is not used.
    zanith::core::vector3df m_origin{0, 0, 0};
    std::int32_t m_cellSize = 0;
    std::int32_t m_width = 0;
    std::int32_t m_depth = 0;
    std::unique_ptr<Grid> m_grid;
    std::vector<RoomColumn> m_columns;

private:
    // The count columns of the section (each an entry count byte, then room
    // index and floor height per entry); the reason it is refused, else null.
    const char* ReadColumnTable(DataStream& stream, std::int32_t count);
    // One coordinate onto the nearer edge of the cell with that centre.
    void SnapToCellEdge(float& coordinate, float centre) const;
    // The cell values of the neighbour search, nearest first.
    unsigned char FindNeighbourValue(const zanith::core::vector3df& position, std::int32_t x, std::int32_t z) const;
    bool m_columnLimitLogged = false;
};
