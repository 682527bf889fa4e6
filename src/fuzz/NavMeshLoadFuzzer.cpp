// Navigation-mesh files from outside: read through an in-memory stream, and
// when a mesh comes out, its graph built and points located on it.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t(1) << 22))
        return 0;
    AKLogger::s_akLogLevel = 4;
    BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(size), const_cast<std::uint8_t*>(data));
    NavMesh mesh;
    const bool read = mesh.Load(stream, "fuzz");
    if (!read && (mesh.GetNodeCount() != 0 || mesh.GetVertexCount() != 0))
        std::abort();
    if (mesh.GetNodeCount() == 0)
        return 0;
    NavMeshPathFinding search;
    search.BuildGraph(&mesh);
    NavMeshPathFindingNode* hint = nullptr;
    for (int i = 0; i < 16; ++i) {
        float p[3] = {float(i * 37 % 500) - 250.0f, float(i * 11 % 40), float(i * 53 % 700) - 350.0f};
        const std::size_t at = 12 + std::size_t(i) * 12;
        if (at + 12 <= size)
            std::memcpy(p, data + at, 12);
        const zanith::core::vector3df point(p[0], p[1], p[2]);
        if (NavMeshPathFindingNode* below = search.FindNodeBelow(point))
            hint = below;
        hint = search.FindNodeNear(hint, point, true);
    }
    return 0;
}
