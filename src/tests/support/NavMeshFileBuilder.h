#pragma once

// Navigation-mesh files for the tests and the fuzz seeds: vertices, edges and
// node records written field by field, little-endian, with the counts taken
// from the tables unless a test sets them (hostile files).

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace gametest {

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

    std::int16_t AddVertex(float x, float y, float z)
    {
        vertices.push_back({x, y, z});
        return static_cast<std::int16_t>(vertices.size() - 1);
    }

    std::vector<std::uint8_t> Build() const
    {
        std::vector<std::uint8_t> out;
        I32(out, nodeCount.value_or(static_cast<std::int32_t>(nodes.size())));
        I32(out, edgeCount.value_or(static_cast<std::int32_t>(edges.size())));
        I32(out, vertexCount.value_or(static_cast<std::int32_t>(vertices.size())));
        for (const Vertex& v : vertices) {
            F32(out, v.x);
            F32(out, v.y);
            F32(out, v.z);
        }
        for (const Edge& e : edges)
            for (std::int16_t value : {e.nodeA, e.nodeB, e.vertexA, e.vertexB})
                I16(out, value);
        for (const Node& n : nodes) {
            for (std::int16_t c : n.corners)
                I16(out, c);
            for (std::int16_t e : n.edges)
                I16(out, e);
            out.push_back(static_cast<std::uint8_t>(n.flags));
            I32(out, n.storedCount.value_or(static_cast<std::int32_t>(n.links.size())));
            I32(out, n.direct.value_or(static_cast<std::int32_t>(n.links.size())));
            for (const Link& l : n.links) {
                F32(out, l.cost);
                I16(out, l.node);
            }
        }
        return out;
    }

    static void I32(std::vector<std::uint8_t>& out, std::int32_t value)
    {
        const auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    static void I16(std::vector<std::uint8_t>& out, std::int16_t value)
    {
        const auto u = static_cast<std::uint16_t>(value);
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    static void F32(std::vector<std::uint8_t>& out, float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        I32(out, static_cast<std::int32_t>(bits));
    }
};

} // namespace gametest
