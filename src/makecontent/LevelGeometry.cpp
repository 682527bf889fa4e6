#include "makecontent/LevelGeometry.h"

#include "contentkit/NavMeshSoup.h"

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
