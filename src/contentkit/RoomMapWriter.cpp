/*
 * Produces a room map's bytes by filling a temporary SceneRoomMap from a layout and letting that
 * class write itself into memory. The byte format therefore lives in SceneRoomMap::Write, not
 * here.
 */
#include "contentkit/RoomMapWriter.h"

#include "level/SceneRoomMap.h"

namespace contentkit {

RoomMapLayout EmptyRoomMap(std::int32_t width, std::int32_t depth, std::int32_t cellSize)
{
    RoomMapLayout layout;
    layout.width = width;
    layout.depth = depth;
    layout.cellSize = cellSize;
    layout.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(depth), 255);
    return layout;
}

void FillRoomMap(SceneRoomMap& map, const RoomMapLayout& layout)
{
    map.m_width = layout.width;
    map.m_depth = layout.depth;
    map.m_cellSize = layout.cellSize;
    map.m_origin = {static_cast<float>(layout.origin[0]), static_cast<float>(layout.origin[1]),
                    static_cast<float>(layout.origin[2])};
    map.m_columns = layout.columns;
    // Passes a bare pointer without a length, so cells must match the width and depth set above.
    map.BuildGrid(layout.cells.data());
}

Bytes RoomMapBytes(const RoomMapLayout& layout)
{
    SceneRoomMap map(nullptr);
    FillRoomMap(map, layout);
    return WrittenBytes([&map](DataStream& out) { map.Write(out); });
}

} // namespace contentkit
