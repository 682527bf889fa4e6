#pragma once

#include "contentkit/RecordWriter.h"
#include "level/RoomColumn.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"

#include <cstdint>
#include <vector>

class SceneRoomMap;

namespace contentkit {

// The room-map section of a room file, written by the room map's own writer
// from a cell array and a column table.
struct RoomMapLayout
{
    std::int32_t width = 0;
    std::int32_t depth = 0;
    std::int32_t cellSize = 100;
    std::int32_t origin[3] = {0, 0, 0};
    // width x depth values, row z, column x: the index of the cell's column,
    // 255 for no room.
    std::vector<std::uint8_t> cells;
    std::vector<RoomColumn> columns;

    std::uint8_t& Cell(std::int32_t x, std::int32_t z)
    {
        return cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// A map of width x depth empty cells.
RoomMapLayout EmptyRoomMap(std::int32_t width, std::int32_t depth, std::int32_t cellSize = 100);
// Fills the map with the layout's cells and columns, and builds its grid.
void FillRoomMap(SceneRoomMap& map, const RoomMapLayout& layout);
// The room-map section of a layout, as the room map writes it.
Bytes RoomMapBytes(const RoomMapLayout& layout);

// The bytes a writer put into a DataStream over memory.
template <typename WriteFn> Bytes WrittenBytes(WriteFn write)
{
    BufferStream buffer(BufferStream::kReadWrite, 0, nullptr);
    DataStream out(&buffer, 0);
    write(out);
    const std::uint8_t* data = buffer.GetBuffer();
    return Bytes(data, data + buffer.Tell());
}

} // namespace contentkit
