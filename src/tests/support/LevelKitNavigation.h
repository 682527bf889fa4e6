#pragma once

// The level kit's navigation meshes for the mesh walks: squares of two
// triangles at a height with a flag byte, whose shared sides (in x and z)
// link them and whose other sides are walls, written as a mesh file and read; strips of bands along +z (a
// corridor, ledges, climb walls, drops, edges, vault obstacles), grids, and a
// level (a World over the mesh) with walkers standing on it. Part of the
// level kit (LevelKit.h).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "objects/GameObject.h"
#include "support/LevelKitCharacters.h"
#include "support/NavMeshSoup.h"
#include "world/World.h"

namespace gametest {

// One band of a strip: z from z0 to z1 at the height, with the flag byte
// for both of its triangles.
struct NavBand
{
    float z0;
    float z1;
    float height;
    std::uint8_t flags = 0;
};

class NavMeshKit
{
public:
    using V = zanith::core::vector3df;

    // The square [x0, x1] x [z0, z1] as two triangles, split from (x0, z1)
    // to (x1, z0): the first holds the corner (x0, z0), the second (x1, z1).
    void AddSquare(float x0, float z0, float x1, float z1, float height, std::uint8_t flags = 0)
    {
        soup.AddSquare(x0, z0, x1, z1, height, static_cast<std::int8_t>(flags));
    }

    // Bands of the given width from x 0, in order along +z; then the mesh.
    void AddStrip(const std::vector<NavBand>& bands, float width = 400.0f)
    {
        for (const NavBand& band : bands)
            AddSquare(0.0f, band.z0, width, band.z1, band.height, band.flags);
        Finish();
    }

    // columns x rows squares of the cell size from (0, 0), heights 0; then
    // the mesh. 2 x columns x rows triangles.
    void AddGrid(std::int32_t columns, std::int32_t rows, float cell)
    {
        soup.AddGrid(columns, rows, cell);
        Finish();
    }

    // The squares as a mesh file, read, and the search over it.
    void Finish()
    {
        const std::vector<std::uint8_t> bytes = soup.Build().Build();
        mesh.Load(bytes.data(), bytes.size(), "kit");
        search.BuildGraph(&mesh);
        squares.clear();
        for (std::int32_t i = 0; i + 1 < mesh.GetNodeCount(); i += 2)
            squares.push_back({mesh.GetNode(i), mesh.GetNode(i + 1)});
    }

    // The node under the point (x, z), from any height.
    NavMeshPathFindingNode* At(float x, float z) const { return search.FindNodeBelow(V(x, 100000.0f, z)); }

    NavMeshSoup soup;
    NavMesh mesh;
    NavMeshPathFinding search;
    std::vector<std::pair<NavMeshPathFindingNode*, NavMeshPathFindingNode*>> squares;
};

// A World over a navigation mesh, and walkers (characters) standing on it.
class NavLevel
{
public:
    using V = zanith::core::vector3df;

    NavLevel() { world.m_pathFinding = &mesh.search; }
    ~NavLevel()
    {
        walkers.clear();
        world.m_pathFinding = nullptr;
    }

    // A humanoid character on the mesh at (x, z) with its node; a player
    // with player set.
    Character* AddWalker(float x, float z, bool player = false, const std::string& name = "Walker")
    {
        walkers.push_back(MakeCharacter(name, 1, 0, GameObject::kTypeCharacter, nullptr, &world));
        Character* walker = walkers.back().get();
        if (player)
            walker->characterFlags |= Character::kCharacterPlayer;
        walker->m_navNode = mesh.At(x, z);
        walker->m_position = {x, walker->m_navNode ? walker->m_navNode->GetPosition().Y : 0.0f, z};
        return walker;
    }

    NavMeshKit mesh;
    World world;
    std::vector<std::unique_ptr<Character>> walkers;
};

} // namespace gametest
