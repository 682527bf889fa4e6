#pragma once

// The level kit's room maps: the room-map section of a room file, written by
// the content kit's room-map writer (the room map's own writer), a few
// standard maps, and the section's header alone (columns and map sizes) for
// tests and seeds that append a grid of their own. Part of the level kit
// (LevelKit.h); kept free of the kit's other parts so that the fuzz seeds use
// it alone.

#include <cstdint>
#include <vector>

#include "contentkit/RoomMapWriter.h"
#include "level/SceneRoomMap.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

// Entries compare by room and height (for the tests' expectations; found
// from std through the entry's own namespace).
inline bool operator==(const RoomColumnEntry& a, const RoomColumnEntry& b)
{
    return a.room == b.room && a.height == b.height;
}

namespace gametest {

using contentkit::EmptyRoomMap;
using contentkit::FillRoomMap;
using contentkit::RoomMapBytes;
using contentkit::RoomMapLayout;
using contentkit::WrittenBytes;

// The section without its grid: the column count (the table's size unless
// one is given), the columns, then width, depth, cell size and origin.
inline std::vector<std::uint8_t> RoomMapHeaderBytes(const std::vector<RoomColumn>& columns, std::int32_t width,
                                                    std::int32_t depth, std::int32_t cellSize,
                                                    std::int32_t columnCount = -1)
{
    return WrittenBytes([&](DataStream& out) {
        out.WriteInt(columnCount >= 0 ? columnCount : static_cast<std::int32_t>(columns.size()));
        for (const RoomColumn& column : columns) {
            out.WriteU8(static_cast<std::uint8_t>(column.size()));
            for (const RoomColumnEntry& entry : column) {
                out.WriteInt(entry.room);
                out.WriteInt(entry.height);
            }
        }
        for (std::int32_t v : {width, depth, cellSize, 0, 0, 0})
            out.WriteInt(v);
    });
}

// Two rooms stacked over the middle cell of a 3 x 3 map of 100-unit cells:
// room 1 has its floor at 300, room 0 at 0 (column 0); the other cells are
// empty.
inline RoomMapLayout StackedRoomsMap()
{
    RoomMapLayout layout = EmptyRoomMap(3, 3);
    layout.columns = {{{1, 300}, {0, 0}}};
    layout.Cell(1, 1) = 0;
    return layout;
}

// A row of 7 x 1 cells of 100 units, origin (-50, 0, 0): room 0 at x 0 to 1,
// a gap of two cells, room 1 at 4, a gap, room 2 at 6 (columns 0 to 2, one
// room each, floor 0).
inline RoomMapLayout GappedRowMap()
{
    RoomMapLayout layout = EmptyRoomMap(7, 1);
    layout.origin[0] = -50;
    layout.columns = {{{0, 0}}, {{1, 0}}, {{2, 0}}};
    layout.Cell(0, 0) = layout.Cell(1, 0) = 0;
    layout.Cell(4, 0) = 1;
    layout.Cell(6, 0) = 2;
    return layout;
}

// A 40 x 30 map of 50-unit cells at origin (-1000, 0, 500) with four rooms
// in blocks, a stacked block (rooms 3 over 1) and empty space around them:
// enough cells for the grid to split and keep leaves of several sizes.
inline RoomMapLayout BlocksMap()
{
    RoomMapLayout layout = EmptyRoomMap(40, 30, 50);
    layout.origin[0] = -1000;
    layout.origin[2] = 500;
    layout.columns = {{{0, 0}}, {{1, -20}}, {{2, 40}}, {{3, 200}, {1, -20}}};
    for (std::int32_t z = 0; z < 30; ++z)
        for (std::int32_t x = 0; x < 40; ++x) {
            if (x < 12 && z < 10)
                layout.Cell(x, z) = 0;
            else if (x >= 20 && x < 33 && z >= 5 && z < 20)
                layout.Cell(x, z) = (x >= 25 && x < 28) ? 3 : 1;
            else if (z >= 24 && x >= 3 && x < 37)
                layout.Cell(x, z) = 2;
        }
    return layout;
}

} // namespace gametest
