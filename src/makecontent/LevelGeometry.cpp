#include "makecontent/LevelGeometry.h"

#include "contentkit/NavMeshSoup.h"
#include "level/RoomColumn.h"

#include <algorithm>

contentkit::Bytes BuildLevelNavMesh(const ContentSources::Level& level)
{
    contentkit::NavMeshSoup soup;
    // Stacked storeys meet in x and z only: they must not be joined.
    soup.matchHeights = true;
    constexpr float cell = static_cast<float>(ContentSources::kGrid);
    for (const ContentSources::Room& room : level.rooms) {
        const ContentSources::Box& box = room.box;
        soup.AddGrid((box.high[0] - box.low[0]) / ContentSources::kGrid,
                     (box.high[2] - box.low[2]) / ContentSources::kGrid, cell, static_cast<float>(box.low[1]),
                     static_cast<float>(box.low[0]), static_cast<float>(box.low[2]));
    }
    return soup.Build().Build();
}

LevelSpan SpanOf(const ContentSources::Level& level)
{
    LevelSpan span{{level.rooms.front().box.low[0], level.rooms.front().box.low[2]},
                   {level.rooms.front().box.high[0], level.rooms.front().box.high[2]}};
    for (const ContentSources::Room& room : level.rooms)
        for (int side = 0; side < 2; ++side) {
            span.low[side] = std::min(span.low[side], room.box.low[side * 2]);
            span.high[side] = std::max(span.high[side], room.box.high[side * 2]);
        }
    return span;
}

std::int64_t LevelSpan::Cells() const
{
    return static_cast<std::int64_t>(high[0] - low[0]) / ContentSources::kGrid *
           ((high[1] - low[1]) / ContentSources::kGrid);
}

contentkit::RoomMapLayout LevelRoomMap(const ContentSources::Level& level)
{
    constexpr std::int32_t grid = ContentSources::kGrid;
    const LevelSpan span = SpanOf(level);
    const std::int32_t* low = span.low;
    const std::int32_t* high = span.high;
    contentkit::RoomMapLayout layout =
        contentkit::EmptyRoomMap((high[0] - low[0]) / grid, (high[1] - low[1]) / grid, grid);
    layout.origin[0] = low[0];
    layout.origin[2] = low[1];
    for (std::int32_t z = 0; z < layout.depth; ++z)
        for (std::int32_t x = 0; x < layout.width; ++x) {
            const std::int32_t cx = low[0] + x * grid, cz = low[1] + z * grid;
            RoomColumn column;
            for (std::size_t r = 0; r < level.rooms.size(); ++r) {
                const ContentSources::Box& box = level.rooms[r].box;
                if (cx >= box.low[0] && cx < box.high[0] && cz >= box.low[2] && cz < box.high[2])
                    column.push_back({static_cast<std::int32_t>(r), box.low[1]});
            }
            if (column.empty())
                continue;
            std::sort(column.begin(), column.end(), CompareColumnEntries);
            const auto same = [&](const RoomColumn& c) {
                return c.size() == column.size() && ColumnContains(c, column);
            };
            auto found = std::find_if(layout.columns.begin(), layout.columns.end(), same);
            if (found == layout.columns.end())
                found = layout.columns.insert(layout.columns.end(), column);
            // More columns than a cell can name are refused by the source's
            // check; the cell keeps the last one it can name.
            layout.Cell(x, z) = static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(found - layout.columns.begin(), 254));
        }
    return layout;
}

contentkit::Bytes BuildLevelRoomFile(const ContentSources::Level& level)
{
    contentkit::Bytes bytes = contentkit::RoomMapBytes(LevelRoomMap(level));
    const contentkit::Bytes masks = contentkit::WrittenBytes([&](DataStream& out) {
        for (std::size_t r = 0; r < level.rooms.size(); ++r)
            for (const ContentSources::Portal& portal : level.portals)
                if (portal.rooms[0] == r || portal.rooms[1] == r)
                    out.WriteInt(-1);
    });
    bytes.insert(bytes.end(), masks.begin(), masks.end());
    return bytes;
}
