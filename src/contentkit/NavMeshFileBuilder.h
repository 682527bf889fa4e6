#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace contentkit {

// A navigation-mesh file: the node, edge and vertex counts, the vertices,
// the edges, then the node records (corners, edges, flags, the stored link
// count, the direct links among them, the links), little-endian. The counts
// are taken from the tables unless set (hostile files for the tests).
class NavMeshFileBuilder
{
public:
    struct Vertex
    {
        float x, y, z;
    };
    struct Edge
    {
        std::int16_t nodeA, nodeB, vertexA, vertexB;
    };
    struct Link
    {
        float cost;
        std::int16_t node;
    };
    struct Node
    {
        std::int16_t corners[3] = {-1, -1, -1};
        std::int16_t edges[3] = {-1, -1, -1};
        std::int8_t flags = 0;
        std::vector<Link> links;
        // Direct links among them; all of them unless set.
        std::optional<std::int32_t> direct;
        // The stored link count; the number of links unless set.
        std::optional<std::int32_t> storedCount;
    };

    std::vector<Vertex> vertices;
    std::vector<Edge> edges;
    std::vector<Node> nodes;
    std::optional<std::int32_t> nodeCount, edgeCount, vertexCount;

    std::int16_t AddVertex(float x, float y, float z);
    Bytes Build() const;
};

} // namespace contentkit
