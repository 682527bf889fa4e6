// Navigation-mesh files from outside: read through an in-memory stream, and
// when a mesh comes out, its graph built, points located on it, paths found
// between them and the points pushed out of its walls.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The cap of 4 MiB also keeps the size well inside the 32-bit signed length that the stream
    // takes.
    if (size > (std::size_t(1) << 22))
        return 0;
    AKLogger::s_akLogLevel = 4;
    BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(size), const_cast<std::uint8_t*>(data));
    NavMesh mesh;
    const bool read = mesh.Load(stream, "fuzz");
    // A refused load has to leave the mesh empty, with neither nodes nor vertices; a load that
    // succeeds with no nodes ends the run just below.
    if (!read && (mesh.GetNodeCount() != 0 || mesh.GetVertexCount() != 0))
        std::abort();
    if (mesh.GetNodeCount() == 0)
        return 0;
    NavMeshPathFinding search;
    search.BuildGraph(&mesh);
    NavMeshPathFindingNode::m_pathFinding = &search;
    NavMeshPathFindingNode* hint = nullptr;
    zanith::core::vector3df previous;
    std::vector<NavMeshPathFindingNode*> chain;
    std::vector<zanith::core::vector3df> wayPoints;
    for (int i = 0; i < 16; ++i) {
        float p[3] = {float(i * 37 % 500) - 250.0f, float(i * 11 % 40), float(i * 53 % 700) - 350.0f};
        // Point i comes from the same bytes the mesh was read from, at offset 12 + 12 * i, so
        // point 15 needs 204 bytes. Past the input's end the computed point stays: for i = 1 that
        // is (-213, 11, -297).
        const std::size_t at = 12 + std::size_t(i) * 12;
        if (at + 12 <= size)
            std::memcpy(p, data + at, 12);
        const zanith::core::vector3df point(p[0], p[1], p[2]);
        if (NavMeshPathFindingNode* below = search.FindNodeBelow(point))
            hint = below;
        // The node below, or failing that the previous round's result, seeds this search.
        hint = search.FindNodeNear(hint, point, true);

        float cost = 0.0f;
        wayPoints.clear();
        // Each path starts at the previous round's point, the first at a default-constructed
        // vector.
        search.FindPath(nullptr, previous, point, chain, wayPoints, cost, i % 2 ? 1000.0f : 1.0f, i % 3 != 0, 0, 0);
        previous = point;
        for (const float radius : {50.0f, 75.0f})
            for (const std::int32_t allow : {0, 2}) {
                zanith::core::vector3df moved = point;
                search.PushOutOfWalls(moved, radius, nullptr, allow);
                // Starting again from the point keeps the first push from affecting the second,
                // which passes the located node instead of null.
                moved = point;
                search.PushOutOfWalls(moved, radius, hint, allow);
            }
    }
    return 0;
}
