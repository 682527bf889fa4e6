// Writes navigation-mesh files (a grid with holes, two stacked floors, a
// triangle whose links run past 16, one cut inside its last node, an L-shaped
// room, and a strip with a disabled band crossed by secondary links) as the
// starting corpus of the navigation-mesh fuzz target.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/NavMeshFileBuilder.h"
#include "support/NavMeshSoup.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = true;
    gametest::NavMeshSoup grid;
    grid.AddGrid(4, 3, 100.0f, 0.0f, -200.0f, -150.0f, {{1, 1}, {2, 0}});
    const std::vector<std::uint8_t> gridBytes = grid.Build().Build();
    ok &= gametest::WriteSeedFile(folder, "grid", gridBytes);
    gametest::NavMeshSoup stacked;
    stacked.matchHeights = true;
    stacked.AddGrid(2, 2, 100.0f, 0.0f);
    stacked.AddGrid(2, 2, 100.0f, 300.0f);
    ok &= gametest::WriteSeedFile(folder, "stacked", stacked.Build().Build());
    gametest::NavMeshSoup one;
    one.Add({0, 0, 0}, {0, 0, 100}, {100, 0, 0});
    gametest::NavMeshFileBuilder links = one.Build();
    links.nodes[0].links.assign(20, {1.0f, 0});
    links.nodes[0].direct = 30;
    ok &= gametest::WriteSeedFile(folder, "links", links.Build());
    ok &= gametest::WriteSeedFile(folder, "cut", std::vector<std::uint8_t>(gridBytes.begin(), gridBytes.end() - 5));
    gametest::NavMeshSoup room;
    room.AddGrid(3, 1, 300.0f);
    room.AddGrid(1, 2, 300.0f, 0.0f, 0.0f, 300.0f);
    ok &= gametest::WriteSeedFile(folder, "room", room.Build().Build());
    gametest::NavMeshSoup strip;
    strip.AddSquare(0, 0, 100, 100, 0);
    strip.AddSquare(0, 100, 100, 110, 50, 1);
    strip.AddSquare(0, 110, 100, 210, 100);
    gametest::NavMeshFileBuilder secondary = strip.Build();
    for (const auto& link : {std::make_pair(1, 4), std::make_pair(4, 1)}) {
        auto& node = secondary.nodes[static_cast<std::size_t>(link.first)];
        node.direct = static_cast<std::int32_t>(node.links.size());
        node.links.push_back({1.0f, static_cast<std::int16_t>(link.second)});
    }
    ok &= gametest::WriteSeedFile(folder, "secondary", secondary.Build());
    return ok ? 0 : 1;
}
