// Writes navigation-mesh files (a grid with holes, two stacked floors, a
// triangle whose links run past 16, and one cut inside its last node) as the
// starting corpus of the navigation-mesh fuzz target.

#include <string>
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
    return ok ? 0 : 1;
}
